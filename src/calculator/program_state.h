#ifndef ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
#define ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_

#include "calculator/program_variables.h"
#include "printer/printer_device.h"
#include "runtime/runtime_state.h"

namespace calculator {

// Everything the program keeps while it runs: the console (screen, keyboard,
// backend, printer channel, statement in progress), the error state and the
// calculator's variables. main builds the one the program runs on, on the
// printer device it chose; a test builds a fresh one.
class ProgramState : public runtime::RuntimeState {
 public:
  explicit ProgramState(printer::PrinterDevice& printer) : RuntimeState(printer) {}

  ProgramVariables& variables() { return variables_; }

 private:
  ProgramVariables variables_;
};

// The variables of the state object alive now, which must be a ProgramState.
ProgramVariables& Variables();

// Closes the printer channel, zeroes the variables, clears the error state
// (the trap disarmed with it) and puts output back on the screen. The screen,
// the pending keys and the printer's column stay as they are.
void ResetVariables();

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
