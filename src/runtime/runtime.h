#ifndef ASTAVOLTRIX_RUNTIME_RUNTIME_H_
#define ASTAVOLTRIX_RUNTIME_RUNTIME_H_

#include "console/console.h"
#include "console/console_state.h"
#include "errors/error_code.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "runtime/error_state.h"

namespace runtime {

// Thrown by ResumeAt; only the main procedure's loop catches it.
struct ResumeSignal {
  Label label;
};

// The runtime's operations, on the error state and the console state they
// are handed: the error trap (error_trap.cpp) and the ways the program ends
// (stops.cpp). Like a console::Console it holds nothing else.
class Runtime {
 public:
  Runtime(console::ConsoleState& console, ErrorState& error_state)
      : console_(console), error_state_(error_state) {}

  // Names the handler; kNoHandler disarms. Disarming while a handler runs
  // reports the error being handled and stops.
  void ArmErrorTrap(Label handler);

  // The main procedure's loop calls this with each RuntimeError it catches:
  // output goes back to the screen, the error is recorded where it arose, and
  // it returns the handler to run, at the loop's own level, or stops the
  // program.
  Label TakeError(const errors::RuntimeError& error);

  // Leaves a running handler and continues at the label. Not handling: error 20.
  [[noreturn]] void ResumeAt(Label label);

  // The runtime's two steps of the reset of all variables, around the
  // calculator's zeroing of its own: the printer channel closed; then the
  // error state cleared, the trap disarmed with it, and output back on the
  // screen. A printout the printer did not finish is raised as its fault, as
  // a write's would be, unless an error is being handled (the program on its
  // way out).
  void CloseFiles();
  void ClearErrorState();

  // The current error becomes the code, located at the statement in progress.
  void RecordError(errors::ErrorCode code);

  // The ways the program ends. Each throws errors::ProgramEnd.

  // The normal end: closes the printer channel, releases the console, ends
  // with exit status 0. Writes nothing and waits for no key.
  [[noreturn]] void EndProgram();

  // The break key at a prompt: "*Break*" at the cursor, the key prompt, the end.
  [[noreturn]] void StopOnBreak();

  // The stop after an error no handler takes: the error report, the key
  // prompt (only when standard input and output are both the terminal), the
  // end.
  [[noreturn]] void StopOnError(errors::ErrorCode code);

 private:
  void WriteErrorReport(errors::ErrorCode code);
  void KeyPrompt();
  [[noreturn]] void Stop(int exit_status, bool key_prompt);

  console::Console console_;
  ErrorState& error_state_;
};

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_RUNTIME_H_
