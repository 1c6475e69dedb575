/*
 * Closes the files, then zeroes the variables and clears the error state.
 */
#include "calculator/program_state.h"

#include "runtime/error_trap.h"

namespace calculator {

void ResetVariables() {
  runtime::CloseFiles();
  Variables() = ProgramVariables{};
  runtime::ClearErrorState();
}

}  // namespace calculator
