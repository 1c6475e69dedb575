// Astavoltrix: the output frequency of a 555 timer wired as an astable
// oscillator, on a full-screen text console.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "calculator/run_program.h"
#include "cli/command_line.h"
#include "console/backend.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "print_devices/printer_choice.h"
#include "terminal/open_backend.h"
#include "terminal/session.h"
#include "terminal/signal_watch.h"
#include "vt/screen_copy.h"

namespace {

// The composition root: the devices chosen, the program run on them. Every
// way out throws errors::ProgramEnd through here, so the state, the printer
// and the terminal are all given back when it leaves.
int RunOn(terminal::Session& session, const cli::CommandLine& command_line) {
  const std::unique_ptr<console::ConsoleBackend> backend =
      terminal::OpenBackend(session, command_line.plain);
  if (backend == nullptr) {
    // The console cannot be set up: the message alone, between two line ends.
    const std::string_view message = errors::ErrorMessage(errors::kRuntimeInitialization);
    std::printf("\r\n%.*s\r\n", static_cast<int>(message.size()), message.data());
    return errors::kExitError;
  }
  // A printer that takes its time holds up no signal: it waits through the
  // session's waiter. One that ends the program ends the printout, and the
  // terminal is given back for it below; the others wait for the next key
  // wait.
  device::Waiter* const waiter = &session.waiter();
  // The printer is chosen again at each report, so a print server that comes
  // back, or a queue named later, is found without a restart.
  const printer::PrinterRequest request = printer::RequestFromEnvironment(command_line.printer);
  printer::ChosenPrinterDevice printer(request, printer::SystemProbes(), printer::kReportJobName,
                                       waiter);
  // Print Screen's copy goes to the same printer, chosen the same way, on a
  // device of its own: each copy is a job by itself, never part of a report.
  printer::ChosenPrinterDevice screen_printer(request, printer::SystemProbes(),
                                              printer::kScreenJobName, waiter);
  try {
    calculator::RunProgram(*backend, printer, screen_printer, vt::CopyScreenOrBeep);
  } catch (const errors::ProgramEnd& end) {
    // A device other than the terminal saw the signal: the terminal goes
    // back as for that signal.
    if (end.signal != 0 && !session.released()) session.EndBySignal(end.signal);
    throw;
  }
}

int Run(const cli::CommandLine& command_line) {
  // The hold on the terminal outlives whatever draws on it, so that every
  // way out gives the terminal back through it.
  terminal::Session session(0, 1);
  if (session.signal_error() != 0 &&
      (session.input_is_terminal() || session.output_is_terminal())) {
    // A signal would leave such a terminal raw, or stopped with the
    // program's settings: better not to take it over.
    std::fprintf(stderr, "astavoltrix: cannot watch for signals: %s\n",
                 std::strerror(session.signal_error()));
    return errors::kExitError;
  }
  int status = errors::kExitNormal;
  try {
    status = RunOn(session, command_line);
  } catch (const errors::ProgramEnd& end) {
    if (end.signal != 0) throw;
    status = end.exit_status;
  }
  // Everything written has gone out by now, or been refused: output that
  // was lost (a full disk, a file that cannot be written) is never success.
  if (const int error = session.output_error(); error != 0) {
    std::fprintf(stderr, "astavoltrix: write error: %s\n", std::strerror(error));
    if (status == errors::kExitNormal) status = errors::kExitError;
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything opens a descriptor that could take the place of one.
  terminal::OpenMissingStandardDescriptors();
  const cli::CommandLine command_line = cli::ParseCommandLine(argc, argv);
  switch (command_line.action) {
    case cli::CommandLine::Action::kHelp:
      return cli::WriteText(stdout, cli::HelpText(), 0);
    case cli::CommandLine::Action::kVersion:
      return cli::WriteText(stdout, cli::VersionText(printer::HasPrintServer()), 0);
    case cli::CommandLine::Action::kUsageError:
      return cli::WriteText(stderr, command_line.error + "\n", cli::kUsageExit);
    case cli::CommandLine::Action::kRun:
      break;
  }
  try {
    return Run(command_line);
  } catch (const errors::ProgramEnd& end) {
    if (end.signal != 0) terminal::DieBySignal(end.signal);
    return end.exit_status;
  }
}
