// Astavoltrix in a web page: the calculator on the page's terminal, started
// again whenever the user asks after it has ended.

#include "calculator/run_program.h"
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
    calculator::RunProgram(backend, printer, screen_printer, vt::CopyScreenOrBeep);
  } catch (const errors::ProgramEnd& end) {
    return end.exit_status;
  }
}

}  // namespace

int main() {
  for (;;) web::WaitForRestart(RunOnce());
}
