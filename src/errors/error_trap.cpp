/*
 * Holds the program's one error state and decides whether a caught error goes to the armed handler
 * or stops the program. TakeError marks the handler as running; ResumeAt ends that and throws to
 * the label. An error caught in between stops the program.
 */
#include "errors/error_trap.h"

#include <utility>

#include "errors/program_end.h"
#include "printer/printer_channel.h"

namespace errors {
namespace {

ErrorState state;
std::function<void()> zero_variable_block;

}  // namespace

const ErrorState& TheErrorState() { return state; }

void RecordError(ErrorCode code) {
  state.current = code;
  state.location = CurrentStatement();
}

void SetHandling() { state.handling = true; }

void ArmErrorTrap(Label handler) {
  if (handler == kNoHandler && state.handling) {
    // The error being handled goes on as one that no handler takes, with the
    // location where it first arose.
    StopOnError(state.current);
  }
  state.handler = handler;
}

Label TakeError(const RuntimeError& error) {
  if (IsOrdinary(error.code) && state.handler != kNoHandler && !state.handling) {
    state.handling = true;
    return state.handler;
  }
  StopOnError(error.code);
}

void ResumeAt(Label label) {
  if (!state.handling) RaiseError(kResumeWithoutError);
  state.current = kNoError;
  // The handler stays armed, so the next ordinary error can be taken again.
  state.handling = false;
  throw ResumeSignal{label};
}

void SetVariableBlockReset(std::function<void()> zero) { zero_variable_block = std::move(zero); }

void ResetVariables() {
  printer::ThePrinterChannel().Close();
  // Empty until a reset is registered, and calling an empty std::function would throw.
  if (zero_variable_block) zero_variable_block();
  state = ErrorState{};
  printer::ThePrinterChannel().EndRouting();
}

}  // namespace errors
