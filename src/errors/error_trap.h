#ifndef ASTAVOLTRIX_ERRORS_ERROR_TRAP_H_
#define ASTAVOLTRIX_ERRORS_ERROR_TRAP_H_

#include <functional>

#include "errors/error_code.h"
#include "errors/raise_error.h"
#include "errors/statement.h"

namespace errors {

// A label of the main procedure, as the main procedure numbers them.
using Label = int;
inline constexpr Label kNoHandler = -1;

// Thrown by ResumeAt; only the main procedure's loop catches it.
struct ResumeSignal {
  Label label;
};

// The one error trap: the handler named last, the error being handled, and
// whether its handler is running.
struct ErrorState {
  ErrorCode current = kNoError;
  Statement location;
  bool handling = false;
  Label handler = kNoHandler;
};
const ErrorState& TheErrorState();

// Names the handler; kNoHandler disarms. Disarming while a handler runs
// reports the error being handled and stops.
void ArmErrorTrap(Label handler);

// The main procedure's loop calls this with each RuntimeError it catches: it
// returns the handler to run, at the loop's own level, or stops the program.
Label TakeError(const RuntimeError& error);

// Leaves a running handler and continues at the label. Not handling: error 20.
[[noreturn]] void ResumeAt(Label label);

// Returns the variable block to zero, the trap with it; closes the printer
// channel; clears the error state. The calculator registers how to zero its
// own variables.
void ResetVariables();
void SetVariableBlockReset(std::function<void()> zero);

// Used by RaiseError and the stops.
void RecordError(ErrorCode code);
void SetHandling();

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_ERROR_TRAP_H_
