// Astavoltrix: the output frequency of a 555 timer wired as an astable
// oscillator, on a full-screen text console.

#include <cstdio>
#include <string>
#include <string_view>

#include "calculator/calculator_main.h"
#include "cli/command_line.h"
#include "console/console.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "printer/printer_channel.h"
#include "printer/printer_choice.h"
#include "terminal/terminal_backend.h"

int main(int argc, char* argv[]) {
  const cli::CommandLine command_line = cli::ParseCommandLine(argc, argv);
  switch (command_line.action) {
    case cli::CommandLine::Action::kHelp:
      std::fputs(cli::HelpText().c_str(), stdout);
      return 0;
    case cli::CommandLine::Action::kVersion:
      std::fputs(cli::VersionText(printer::HasPrintServer()).c_str(), stdout);
      return 0;
    case cli::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "%s\n", command_line.error.c_str());
      return cli::kUsageExit;
    case cli::CommandLine::Action::kRun:
      break;
  }
  printer::ChosenPrinterDevice printer_device(printer::RequestFromEnvironment(command_line.printer),
                                              printer::SystemProbes());
  printer::ThePrinterChannel().set_device(printer_device);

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
