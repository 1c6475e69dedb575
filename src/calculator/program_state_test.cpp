#include "calculator/program_state.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator/program.h"
#include "console/console.h"
#include "console/console_state.h"
#include "runtime/runtime.h"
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
// and the operations handed it work on it.
TEST(ProgramStateTest, NothingOutlivesAState) {
  testing_support::FakeBackend backend(/*interactive=*/false);
  testing_support::FakePrinter printer;
  {
    ProgramState used(printer);
    console::Console console(used.console());
    runtime::Runtime runtime(used.console(), used.error_state());
    console.OpenConsole(backend);
    console.SetColour(14, 1);
    console.PrintText("left behind", console::kNoLineEnd);
    used.console().screen().SetKeyLabels(true);
    backend.TypeText("x");
    console.WaitKey();  // the key stays in the queue
    console.UsePrinter();
    console.PrintText("half", console::kNoLineEnd);
    runtime.ArmErrorTrap(PrinterFault);
    runtime.RecordError(errors::kOverflow);
    used.variables() = ProgramVariables{4.7f, 47, 10, 1, "p", "x"};
  }
  EXPECT_EQ(backend.releases, 1);

  ProgramState fresh(printer);
  console::Console console(fresh.console());
  const console::Screen& screen = fresh.console().screen();
  EXPECT_TRUE(ScreenIsBlank(screen));
  EXPECT_EQ(screen.attribute(), 7);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_FALSE(screen.key_labels_shown());
  EXPECT_EQ(fresh.console().backend(), nullptr);
  EXPECT_EQ(console.StatementInProgress(), errors::Statement{});
  EXPECT_FALSE(fresh.console().keyboard().KeyWaiting());
  EXPECT_FALSE(fresh.console().printer().routing());
  EXPECT_EQ(fresh.console().printer().column(), 0);
  EXPECT_EQ(fresh.error_state(), runtime::ErrorState{});
  EXPECT_EQ(fresh.variables(), ProgramVariables{});

  console.PrintText("fresh", console::kNoLineEnd);
  EXPECT_EQ(screen.RowText(1).substr(0, 5), "fresh");
}

// Two states alive at once: what is handed one works on that one alone, the
// calculator's reset included, whichever was built last.
TEST(ProgramStateTest, TwoStatesSideBySideKeepTheirOwnParts) {
  testing_support::FakePrinter printer;
  ProgramState first(printer);
  ProgramState second(printer);
  console::Console(first.console()).PrintText("first", console::kNoLineEnd);
  runtime::Runtime(first.console(), first.error_state()).ArmErrorTrap(PrinterFault);
  first.variables().R1 = 1;

  console::Console(second.console()).PrintText("second", console::kNoLineEnd);
  second.variables().R1 = 2;
  Program(second).ResetVariables();

  EXPECT_EQ(first.console().screen().RowText(1).substr(0, 6), "first ");
  EXPECT_EQ(first.error_state().handler, PrinterFault);
  EXPECT_EQ(first.variables().R1, 1);
  EXPECT_EQ(second.console().screen().RowText(1).substr(0, 7), "second ");
  EXPECT_EQ(second.error_state().handler, runtime::kNoHandler);
  EXPECT_EQ(second.variables().R1, 0);
}

}  // namespace
}  // namespace calculator
