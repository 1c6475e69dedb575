#include "runtime/error_trap.h"

#include "console/console.h"
#include "errors/raise_error.h"
#include "runtime/stops.h"

namespace runtime {

void RecordError(errors::ErrorCode code) {
  ErrorState& state = TheErrorState();
  state.current = code;
  state.location = console::StatementInProgress();
}

void ArmErrorTrap(Label handler) {
  ErrorState& state = TheErrorState();
  if (handler == kNoHandler && state.handling) {
    // The error being handled goes on as one that no handler takes, with the
    // location where it first arose.
    StopOnError(state.current);
  }
  state.handler = handler;
}

Label TakeError(const errors::RuntimeError& error) {
  // Nothing runs between the raise and this catch: the statement noted last
  // is still the one in progress when the error arose.
  RecordError(error.code);
  ErrorState& state = TheErrorState();
  if (error.location) state.location = *error.location;
  console::EndPrinterRouting();
  if (errors::IsOrdinary(error.code) && state.handler != kNoHandler && !state.handling) {
    state.handling = true;
    return state.handler;
  }
  StopOnError(error.code);
}

void ResumeAt(Label label) {
  ErrorState& state = TheErrorState();
  if (!state.handling) errors::RaiseError(errors::kResumeWithoutError);
  state.current = errors::kNoError;
  state.handling = false;
  throw ResumeSignal{label};
}

void CloseFiles() {
  const errors::ErrorCode fault = console::ClosePrinter();
  if (fault != errors::kNoError && !TheErrorState().handling) errors::RaiseError(fault);
}

void ClearErrorState() {
  TheErrorState() = ErrorState{};
  console::EndPrinterRouting();
}

}  // namespace runtime
