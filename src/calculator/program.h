#ifndef ASTAVOLTRIX_CALCULATOR_PROGRAM_H_
#define ASTAVOLTRIX_CALCULATOR_PROGRAM_H_

#include "calculator/program_state.h"
#include "calculator/program_variables.h"
#include "console/console.h"
#include "runtime/error_state.h"
#include "runtime/runtime.h"

namespace calculator {

// The calculator's procedures, on the program state it is handed: the main
// procedure with its labels (calculator_main.cpp), the title screen
// (title_screen.cpp), the printout and its fault handler (printout.cpp) and
// the reset of the variables (program.cpp). A statement reaches the console
// through console_, the runtime through runtime_ and the variables through
// variables_, so that each procedure reads statement for statement as its
// steps do.
class Program {
 public:
  explicit Program(ProgramState& state);

  // The whole interactive life of the program, from CycleStart until the
  // farewell or a stop, on a console already open. Never returns: every end
  // throws errors::ProgramEnd.
  [[noreturn]] void CalculatorMain();

  // Clears the screen and paints the banner, the circuit and the instruction
  // line; leaves 15 on 0 and the cursor at row 22, column 1 for the first
  // prompt.
  void PaintTitleScreen();

  // Closes the printer channel, zeroes the variables, clears the error state
  // (the trap disarmed with it) and puts output back on the screen. The
  // screen, the pending keys and the printer's column stay as they are.
  void ResetVariables();

 private:
  // One cycle from CycleStart; gives the label it ends at.
  runtime::Label RunCycle();
  // Steps 5 and 6 of the cycle: the message, a key, and the label to go on at.
  runtime::Label Refuse(const char* message);
  [[noreturn]] void RunFarewell();

  // The 555 astable circuit, a white-on-blue block on rows 5 to 20, columns
  // 4 to 76; leaves 7 on 0 and the cursor at row 21, column 1.
  void DrawCircuit();

  // Prints the seven-line report of the values and the frequency, with the
  // error trap armed for printer faults (it stays armed afterwards).
  void PrintResults();
  // The trap's handler: a beep, the message, a key, and a new cycle at
  // CycleStart with the variables and the trap kept. Never returns.
  [[noreturn]] void RunPrinterFault();

  console::Console console_;
  runtime::Runtime runtime_;
  ProgramVariables& variables_;
};

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PROGRAM_H_
