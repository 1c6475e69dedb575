#ifndef ASTAVOLTRIX_RUNTIME_ERROR_TRAP_H_
#define ASTAVOLTRIX_RUNTIME_ERROR_TRAP_H_

#include "errors/error_code.h"
#include "errors/raise_error.h"
#include "runtime/error_state.h"

namespace runtime {

// Thrown by ResumeAt; only the main procedure's loop catches it.
struct ResumeSignal {
  Label label;
};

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
// calculator's zeroing of its own: the printer channel closed; then the error
// state cleared, the trap disarmed with it, and output back on the screen.
// A printout the printer did not finish is raised as its fault, as a write's
// would be, unless an error is being handled (the program on its way out).
void CloseFiles();
void ClearErrorState();

// The current error becomes the code, located at the statement in progress.
void RecordError(errors::ErrorCode code);

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_ERROR_TRAP_H_
