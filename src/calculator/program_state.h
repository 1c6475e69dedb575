#ifndef ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
#define ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_

#include "calculator/program_variables.h"
#include "console/console_state.h"
#include "printer/printer_device.h"
#include "runtime/error_state.h"

namespace calculator {

// Everything the program keeps while it runs, one part per layer: the
// console's (screen, keyboard, backend, printer channel, statement in
// progress), the runtime's error state and the calculator's variables.
// RunProgram builds the one the program runs on, on the printer device it is
// given; a test builds its own. Each layer's operations are handed the parts
// they work on (console::Console, runtime::Runtime, Program), so that two
// states can run side by side.
class ProgramState {
 public:
  explicit ProgramState(printer::PrinterDevice& printer) : console_(printer) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  console::ConsoleState& console() { return console_; }
  runtime::ErrorState& error_state() { return error_state_; }
  ProgramVariables& variables() { return variables_; }

 private:
  console::ConsoleState console_;
  runtime::ErrorState error_state_;
  ProgramVariables variables_;
};

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
