#include "calculator/printout.h"

#include <string>

#include "calculator/program_state.h"
#include "console/console.h"
#include "runtime/error_trap.h"

namespace calculator {

using console::kLineEnd;
using console::kNoLineEnd;
using console::UsePrinter;

void PrintResults() {
  runtime::ArmErrorTrap(PrinterFault);
  UsePrinter();
  console::PrintText("Astavoltrix 0.9 Results", kLineEnd);
  UsePrinter();
  console::PrintText(std::string(23, '-'), kLineEnd);
  UsePrinter();
  console::PrintText("R1 = ", kNoLineEnd);
  console::PrintReal(Variables().R1, kLineEnd);
  UsePrinter();
  console::PrintText("R2 = ", kNoLineEnd);
  console::PrintReal(Variables().R2, kLineEnd);
  UsePrinter();
  console::PrintText("C1 = ", kNoLineEnd);
  console::PrintReal(Variables().C1, kLineEnd);
  UsePrinter();
  console::PrintText("Output frequency is ", kNoLineEnd);
  console::PrintInteger(Variables().Frequency, kLineEnd);
  UsePrinter();
  console::PrintText("", kLineEnd);
}

void RunPrinterFault() {
  console::Beep();
  console::PrintText("Printer not ON or not connected", kLineEnd);
  console::WaitKey();
  Variables().FaultKey = console::ReadKey();
  runtime::ResumeAt(CycleStart);
}

}  // namespace calculator
