// Astavoltrix: the output frequency of a 555 timer wired as an astable
// oscillator, on a full-screen text console.

#include <cstdio>
#include <memory>
#include <string_view>

#include "calculator/calculator_main.h"
#include "console/console.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "printer/printer_channel.h"
#include "terminal/signal_watch.h"
#include "terminal/open_backend.h"

int main() {
  errors::ProgramEnd end{errors::kExitNormal};
  {
    const std::unique_ptr<console::ConsoleBackend> backend = terminal::OpenBackend(0, 1);
    if (backend == nullptr) {
      // The console cannot be set up: the message alone, between two line ends.
      const std::string_view message = errors::ErrorMessage(errors::kRuntimeInitialization);
      std::printf("\r\n%.*s\r\n", static_cast<int>(message.size()), message.data());
      return errors::kExitError;
    }
    try {
      console::OpenConsole(*backend);
      calculator::CalculatorMain();
    } catch (const errors::ProgramEnd& caught) {
      end = caught;
    }
  }
  if (end.signal != 0) {
    printer::ThePrinterChannel().Close();
    terminal::DieBySignal(end.signal);
  }
  return end.exit_status;
}
