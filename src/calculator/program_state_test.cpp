#include "calculator/program_state.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "runtime/error_trap.h"
#include "support/fake_backend.h"
#include "support/fake_printer.h"

namespace calculator {
namespace {

bool ScreenIsBlank(const console::Screen& screen) {
  for (int row = 1; row <= console::kScreenRows; ++row) {
    if (screen.RowText(row) != std::string(console::kScreenColumns, ' ')) return false;
  }
  return true;
}

// A state used in every part and then destroyed leaves nothing behind: the
// next one starts from a blank screen, no key, no error and zeroed variables,
// and the operations of each layer reach the new one's part.
TEST(ProgramStateTest, NothingOutlivesAState) {
  testing_support::FakeBackend backend(/*interactive=*/false);
  testing_support::FakePrinter printer;
  {
    ProgramState used(printer);
    const ScopedProgramState in_use(used);
    console::OpenConsole(backend);
    console::SetColour(14, 1);
    console::PrintText("left behind", console::kNoLineEnd);
    used.console().screen().SetKeyLabels(true);
    backend.TypeText("x");
    console::WaitKey();  // the key stays in the queue
    console::UsePrinter();
    console::PrintText("half", console::kNoLineEnd);
    runtime::ArmErrorTrap(PrinterFault);
    runtime::RecordError(errors::kOverflow);
    Variables() = ProgramVariables{4.7f, 47, 10, 1, "p", "x"};
  }
  EXPECT_EQ(backend.releases, 1);

  ProgramState fresh(printer);
  const ScopedProgramState in_use(fresh);
  EXPECT_EQ(&console::TheConsole(), &fresh.console());
  EXPECT_EQ(&runtime::TheErrorState(), &fresh.error_state());
  EXPECT_EQ(&Variables(), &fresh.variables());

  const console::Screen& screen = fresh.console().screen();
  EXPECT_TRUE(ScreenIsBlank(screen));
  EXPECT_EQ(screen.attribute(), 7);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_FALSE(screen.key_labels_shown());
  EXPECT_EQ(fresh.console().backend(), nullptr);
  EXPECT_EQ(console::StatementInProgress(), errors::Statement{});
  EXPECT_FALSE(fresh.console().keyboard().KeyWaiting());
  EXPECT_FALSE(fresh.console().printer().routing());
  EXPECT_EQ(fresh.console().printer().column(), 0);
  EXPECT_EQ(runtime::TheErrorState(), runtime::ErrorState{});
  EXPECT_EQ(Variables(), ProgramVariables{});

  console::PrintText("fresh", console::kNoLineEnd);
  EXPECT_EQ(screen.RowText(1).substr(0, 5), "fresh");
}

// A state put in use inside another's scope stands in for it, part by part,
// and the outer one is in use again, as it was, once the inner scope ends.
TEST(ProgramStateTest, ANestedStateGivesTheOuterOneBack) {
  testing_support::FakePrinter printer;
  ProgramState outer(printer);
  const ScopedProgramState outer_in_use(outer);
  console::PrintText("outer", console::kNoLineEnd);
  runtime::ArmErrorTrap(PrinterFault);
  Variables().R1 = 1;
  {
    ProgramState inner(printer);
    const ScopedProgramState inner_in_use(inner);
    EXPECT_EQ(&console::TheConsole(), &inner.console());
    EXPECT_EQ(&runtime::TheErrorState(), &inner.error_state());
    EXPECT_EQ(&Variables(), &inner.variables());
    EXPECT_EQ(Variables().R1, 0);
    EXPECT_EQ(runtime::TheErrorState().handler, runtime::kNoHandler);
    console::PrintText("inner", console::kNoLineEnd);
  }
  EXPECT_EQ(&console::TheConsole(), &outer.console());
  EXPECT_EQ(&runtime::TheErrorState(), &outer.error_state());
  EXPECT_EQ(&Variables(), &outer.variables());
  EXPECT_EQ(Variables().R1, 1);
  EXPECT_EQ(runtime::TheErrorState().handler, PrinterFault);
  EXPECT_EQ(outer.console().screen().RowText(1).substr(0, 6), "outer ");
}

}  // namespace
}  // namespace calculator
