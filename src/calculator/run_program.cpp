/*
 * Builds the program's state on the stack, ties the screen copy and the backend to it, then runs
 * the calculator; leaving by exception destroys the state on the way out.
 */
#include "calculator/run_program.h"

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"

namespace calculator {

void RunProgram(console::ConsoleBackend& backend, printer::PrinterDevice& printer,
                printer::PrinterDevice& screen_printer, ScreenCopy copy_screen) {
  ProgramState state(printer);
  console::ConsoleState& console = state.console();
  console.keyboard().set_screen_copy([&] { return copy_screen(console.screen(), screen_printer); });
  console::Console(console).OpenConsole(backend);
  Program(state).CalculatorMain();
}

}  // namespace calculator
