#ifndef ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
#define ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_

#include "calculator/program_variables.h"
#include "console/console_state.h"
#include "printer/printer_device.h"
#include "runtime/error_state.h"

namespace calculator {

// Everything the program keeps while it runs, one part per layer: the
// console's (screen, keyboard, backend, printer channel, statement in
// progress), the runtime's error state and the calculator's variables. main
// builds the one the program runs on, on the printer device it chose; a test
// builds a fresh one. Building it puts nothing in use: ScopedProgramState
// does.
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

// Puts each part of a program state in use for its own layer's operations
// while the scope lives, and the parts in use before back after it.
class ScopedProgramState {
 public:
  explicit ScopedProgramState(ProgramState& state)
      : console_(state.console()),
        error_state_(state.error_state()),
        variables_(state.variables()) {}

 private:
  console::ScopedConsole console_;
  runtime::ScopedErrorState error_state_;
  ScopedVariables variables_;
};

// Closes the printer channel, zeroes the variables, clears the error state
// (the trap disarmed with it) and puts output back on the screen. The screen,
// the pending keys and the printer's column stay as they are.
void ResetVariables();

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PROGRAM_STATE_H_
