// Astavoltrix in a web page: the calculator on the page's terminal, started
// again whenever the user asks after it has ended.

#include "calculator/calculator_main.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "console/console_state.h"
#include "errors/program_end.h"
#include "vt/screen_copy.h"
#include "web/page_backend.h"
#include "web/page_link.h"
#include "web/page_printer.h"

namespace {

// One life of the program, as main gives it on a terminal; the exit status
// it ended with. The backend outlives the state, whose end releases it.
int RunOnce() {
  try {
    web::PageBackend backend;
    web::PagePrinter printer(web::PrintKind::kReport);
    web::PagePrinter screen_printer(web::PrintKind::kScreen);
    calculator::ProgramState state(printer);
    const calculator::ScopedProgramState in_use(state);
    console::ConsoleState& console = state.console();
    console.keyboard().set_screen_copy(
        [&] { return vt::CopyScreenOrBeep(console.screen(), screen_printer); });
    console::OpenConsole(backend);
    calculator::CalculatorMain();
  } catch (const errors::ProgramEnd& end) {
    return end.exit_status;
  }
}

}  // namespace

int main() {
  for (;;) web::WaitForRestart(RunOnce());
}
