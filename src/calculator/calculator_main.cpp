/*
 * Runs the calculator as a loop over labels: each pass runs the step that the current label names
 * and so finds the next one. A cycle reads three values into variables_, refuses them or shows the
 * frequency, and waits for a key. Errors and resumes arrive as exceptions that the loop turns into
 * labels, while the end of the program passes through it.
 */
#include "calculator/frequency.h"
#include "calculator/program.h"
#include "console/end_requests.h"
#include "errors/real_to_long.h"

namespace calculator {
namespace {

using console::kLineEnd;
using console::kNoLineEnd;

bool IsEsc(const console::KeyText& key) { return key == console::CharText(27); }

}  // namespace

// Esc leaves the variables as they are; another key zeroes them before the new cycle.
runtime::Label Program::Refuse(const char* message) {
  console_.Beep();
  console_.SetColour(7);
  console_.PrintText(message, kLineEnd);
  console_.PrintText("Please enter new values or press ESC to quit...", kLineEnd);
  console_.WaitKey();
  variables_.KeyPressed = console_.ReadKey();
  if (IsEsc(variables_.KeyPressed)) return Farewell;
  ResetVariables();
  return CycleStart;
}

runtime::Label Program::RunCycle() {
  PaintTitleScreen();
  variables_.R1 = console_.InputNumber("R1 = ");
  // Written as a negation so that a NaN would end here too, along with zero and negative values.
  if (!(variables_.R1 > 0)) return Farewell;
  variables_.R2 = console_.InputNumber("R2 = ");
  variables_.C1 = console_.InputNumber("C1 = ");
  // C1 is tested before R2, so the values 1, 0, 0 are refused for C1.
  if (!(variables_.C1 > 0)) return Refuse("C1 may not have a 0 value!");
  if (!(variables_.R2 > 0)) return Refuse("R1 or R2 may not have a 0 value!");

  // For 1, 10, 1 this is 1440 / 21 = 68.57, stored as 69; a quotient too large for a long throws
  // to CalculatorMain.
  variables_.Frequency =
      errors::RealToLong(FrequencyQuotient(variables_.R1, variables_.R2, variables_.C1));
  console_.SetColour(15);
  console_.PrintText("", kLineEnd);
  console_.PrintText("Output frequency will be ", kNoLineEnd);
  console_.SetColour(14);
  console_.PrintInteger(variables_.Frequency, kNoLineEnd);
  console_.SetColour(15);
  console_.PrintText(" Hz.", kLineEnd);
  console_.SetColour(7);
  console_.PrintText("", kLineEnd);
  console_.PrintText("'P' or 'Prnt Scrn'-key = print the results, ESC = quit, ENTER = continu...",
                     kNoLineEnd);
  console_.WaitKey();
  variables_.KeyPressed = console_.ReadKey();
  // After printing, KeyPressed still holds the P, so the reset below runs and disarms the trap; a
  // printer fault unwinds past that reset.
  if (console::UpperCase(variables_.KeyPressed) == "P") PrintResults();
  if (IsEsc(variables_.KeyPressed)) return Farewell;
  ResetVariables();
  return CycleStart;
}

void Program::RunFarewell() {
  console_.SetColour(7, 0);
  console_.ClearScreen();
  console_.SetColour(14);
  console_.PrintText("Thank you for using Astavoltrix. Goodbye!", kLineEnd);
  console_.SetColour(7, 0);
  console_.PrintText(" ", kLineEnd);
  runtime_.EndProgram();
}

void Program::CalculatorMain() {
  runtime::Label next = CycleStart;
  for (;;) {
    // A run-time error or a resume unwinds to here, the main procedure's own
    // level; the handler then runs outside the catch, so that its own errors
    // and its resume unwind cleanly too.
    try {
      // RunFarewell and RunPrinterFault leave only by throwing, so their cases need no break.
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
      // With no trap armed this throws ProgramEnd, which leaves the loop because a sibling catch
      // does not see it.
      next = runtime_.TakeError(error);
    } catch (const runtime::ResumeSignal& resume) {
      next = resume.label;
    } catch (const console::BreakPressed&) {
      runtime_.StopOnBreak();
    } catch (const console::InputEnded&) {
      runtime_.EndProgram();
    }
  }
}

}  // namespace calculator
