// Astavoltrix: the output frequency of a 555 timer wired as an astable
// oscillator, on a full-screen text console.

#include <cstdio>
#include <string_view>

#include "calculator/calculator_main.h"
#include "console/console.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "terminal/terminal_backend.h"

int main() {
  terminal::TerminalBackend backend;
  if (!backend.Prepare()) {
    // The console cannot be set up: the message alone, between two line ends.
    const std::string_view message = errors::ErrorMessage(errors::kRuntimeInitialization);
    std::printf("\r\n%.*s\r\n", static_cast<int>(message.size()), message.data());
    return errors::kExitError;
  }
  try {
    console::OpenConsole(backend);
    calculator::CalculatorMain();
  } catch (const errors::ProgramEnd& end) {
    return end.exit_status;
  }
}
