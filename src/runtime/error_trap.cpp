#include "runtime/runtime.h"

namespace runtime {

void Runtime::RecordError(errors::ErrorCode code) {
  error_state_.current = code;
  error_state_.location = console_.StatementInProgress();
}

void Runtime::ArmErrorTrap(Label handler) {
  if (handler == kNoHandler && error_state_.handling) {
    // The error being handled goes on as one that no handler takes, with the
    // location where it first arose.
    StopOnError(error_state_.current);
  }
  error_state_.handler = handler;
}

Label Runtime::TakeError(const errors::RuntimeError& error) {
  // Nothing runs between the raise and this catch: the statement noted last
  // is still the one in progress when the error arose.
  RecordError(error.code);
  if (error.location) error_state_.location = *error.location;
  console_.EndPrinterRouting();
  if (errors::IsOrdinary(error.code) && error_state_.handler != kNoHandler &&
      !error_state_.handling) {
    error_state_.handling = true;
    return error_state_.handler;
  }
  StopOnError(error.code);
}

void Runtime::ResumeAt(Label label) {
  if (!error_state_.handling) errors::RaiseError(errors::kResumeWithoutError);
  error_state_.current = errors::kNoError;
  error_state_.handling = false;
  throw ResumeSignal{label};
}

void Runtime::CloseFiles() {
  const errors::ErrorCode fault = console_.ClosePrinter();
  if (fault != errors::kNoError && !error_state_.handling) errors::RaiseError(fault);
}

void Runtime::ClearErrorState() {
  error_state_ = ErrorState{};
  console_.EndPrinterRouting();
}

}  // namespace runtime
