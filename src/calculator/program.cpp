/*
 * Binds the procedures to a ProgramState held by reference, which must outlive the Program built
 * on it.
 */
#include "calculator/program.h"

namespace calculator {

Program::Program(ProgramState& state)
    : console_(state.console()),
      runtime_(state.console(), state.error_state()),
      variables_(state.variables()) {}

void Program::ResetVariables() {
  runtime_.CloseFiles();
  variables_ = ProgramVariables{};
  runtime_.ClearErrorState();
}

}  // namespace calculator
