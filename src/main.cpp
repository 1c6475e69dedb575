// Astavoltrix: the output frequency of a 555 timer wired as an astable
// oscillator, on a full-screen text console.

#include <cstdio>
#include <string_view>

#include "calculator/calculator_main.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "printer/linux_printer_device.h"
#include "terminal/signal_watch.h"
#include "terminal/terminal_backend.h"

namespace {

// The composition root: the devices chosen, the program's state built on
// them, the calculator run. Every way out throws errors::ProgramEnd through
// here, so the state, the printer and the terminal are all given back when it
// reaches main.
int Run() {
  terminal::TerminalBackend backend;
  if (!backend.Prepare()) {
    // The console cannot be set up: the message alone, between two line ends.
    const std::string_view message = errors::ErrorMessage(errors::kRuntimeInitialization);
    std::printf("\r\n%.*s\r\n", static_cast<int>(message.size()), message.data());
    return errors::kExitError;
  }
  printer::LinuxPrinterDevice printer;
  calculator::ProgramState state(printer);
  console::OpenConsole(backend);
  calculator::CalculatorMain();
}

}  // namespace

int main() {
  try {
    return Run();
  } catch (const errors::ProgramEnd& end) {
    if (end.signal != 0) terminal::DieBySignal(end.signal);
    return end.exit_status;
  }
}
