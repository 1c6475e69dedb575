#include "calculator/program_state.h"

#include "console/console_state.h"
#include "runtime/error_trap.h"

namespace calculator {

ProgramVariables& Variables() {
  return dynamic_cast<ProgramState&>(console::TheConsole()).variables();
}

void ResetVariables() {
  runtime::CloseFiles();
  Variables() = ProgramVariables{};
  runtime::ClearErrorState();
}

}  // namespace calculator
