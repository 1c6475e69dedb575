#include "calculator/calculator_main.h"

#include "calculator/frequency.h"
#include "calculator/printout.h"
#include "calculator/program_state.h"
#include "calculator/title_screen.h"
#include "console/console.h"
#include "console/end_requests.h"
#include "errors/real_to_long.h"
#include "runtime/error_trap.h"
#include "runtime/stops.h"

namespace calculator {
namespace {

using console::kLineEnd;
using console::kNoLineEnd;

bool IsEsc(const console::KeyText& key) { return key == console::CharText(27); }

// Steps 5 and 6 of the cycle: the message, a key, and the label to go on at.
runtime::Label Refuse(const char* message) {
  console::Beep();
  console::SetColour(7);
  console::PrintText(message, kLineEnd);
  console::PrintText("Please enter new values or press ESC to quit...", kLineEnd);
  console::WaitKey();
  Variables().KeyPressed = console::ReadKey();
  if (IsEsc(Variables().KeyPressed)) return Farewell;
  ResetVariables();
  return CycleStart;
}

// One cycle from CycleStart; gives the label it ends at.
runtime::Label RunCycle() {
  PaintTitleScreen();
  Variables().R1 = console::InputNumber("R1 = ");
  if (!(Variables().R1 > 0)) return Farewell;
  Variables().R2 = console::InputNumber("R2 = ");
  Variables().C1 = console::InputNumber("C1 = ");
  if (!(Variables().C1 > 0)) return Refuse("C1 may not have a 0 value!");
  if (!(Variables().R2 > 0)) return Refuse("R1 or R2 may not have a 0 value!");

  Variables().Frequency =
      errors::RealToLong(FrequencyQuotient(Variables().R1, Variables().R2, Variables().C1));
  console::SetColour(15);
  console::PrintText("", kLineEnd);
  console::PrintText("Output frequency will be ", kNoLineEnd);
  console::SetColour(14);
  console::PrintInteger(Variables().Frequency, kNoLineEnd);
  console::SetColour(15);
  console::PrintText(" Hz.", kLineEnd);
  console::SetColour(7);
  console::PrintText("", kLineEnd);
  console::PrintText("'P' or 'Prnt Scrn'-key = print the results, ESC = quit, ENTER = continu...",
                     kNoLineEnd);
  console::WaitKey();
  Variables().KeyPressed = console::ReadKey();
  if (console::UpperCase(Variables().KeyPressed) == "P") PrintResults();
  if (IsEsc(Variables().KeyPressed)) return Farewell;
  ResetVariables();
  return CycleStart;
}

[[noreturn]] void RunFarewell() {
  console::SetColour(7, 0);
  console::ClearScreen();
  console::SetColour(14);
  console::PrintText("Thank you for using Astavoltrix. Goodbye!", kLineEnd);
  console::SetColour(7, 0);
  console::PrintText(" ", kLineEnd);
  runtime::EndProgram();
}

}  // namespace

void CalculatorMain() {
  runtime::Label next = CycleStart;
  for (;;) {
    // A run-time error or a resume unwinds to here, the main procedure's own
    // level; the handler then runs outside the catch, so that its own errors
    // and its resume unwind cleanly too.
    try {
      switch (next) {
        case CycleStart:
          next = RunCycle();
          break;
        case Farewell:
          RunFarewell();
        case PrinterFault:
          RunPrinterFault();
        default:
          next = CycleStart;
      }
    } catch (const errors::RuntimeError& error) {
      next = runtime::TakeError(error);
    } catch (const runtime::ResumeSignal& resume) {
      next = resume.label;
    } catch (const console::BreakPressed&) {
      runtime::StopOnBreak();
    } catch (const console::InputEnded&) {
      runtime::EndProgram();
    }
  }
}

}  // namespace calculator
