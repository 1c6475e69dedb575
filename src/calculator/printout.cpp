/*
 * Prints the report line by line and answers a failure on the way. PrintResults arms the trap, an
 * error unwinds to CalculatorMain, and RunPrinterFault runs from there and resumes at CycleStart.
 */
#include <string>

#include "calculator/program.h"

namespace calculator {

using console::kLineEnd;
using console::kNoLineEnd;

void Program::PrintResults() {
  // Armed before the first use of the printer, so that a failure to open it reaches the handler
  // too.
  runtime_.ArmErrorTrap(PrinterFault);
  console_.UsePrinter();
  console_.PrintText("Astavoltrix 0.9 Results", kLineEnd);
  console_.UsePrinter();
  console_.PrintText(std::string(23, '-'), kLineEnd);
  console_.UsePrinter();
  console_.PrintText("R1 = ", kNoLineEnd);
  console_.PrintReal(variables_.R1, kLineEnd);
  // Output is routed anew for each line, once for both of its parts.
  console_.UsePrinter();
  console_.PrintText("R2 = ", kNoLineEnd);
  console_.PrintReal(variables_.R2, kLineEnd);
  console_.UsePrinter();
  console_.PrintText("C1 = ", kNoLineEnd);
  console_.PrintReal(variables_.C1, kLineEnd);
  console_.UsePrinter();
  console_.PrintText("Output frequency is ", kNoLineEnd);
  console_.PrintInteger(variables_.Frequency, kLineEnd);
  console_.UsePrinter();
  console_.PrintText("", kLineEnd);
}

void Program::RunPrinterFault() {
  console_.Beep();
  console_.PrintText("Printer not ON or not connected", kLineEnd);
  console_.WaitKey();
  variables_.FaultKey = console_.ReadKey();
  runtime_.ResumeAt(CycleStart);
}

}  // namespace calculator
