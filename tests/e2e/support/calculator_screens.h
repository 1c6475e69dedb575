#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_CALCULATOR_SCREENS_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_CALCULATOR_SCREENS_H_

// What the calculator shows, written down independently of the program, and
// the few steps every end-to-end session takes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.h"

namespace e2e {

// Rows 1 to 21 of the title screen, trailing blanks dropped; rows 3 and 4
// (the credit lines) are checked for colour only.
extern const std::vector<std::string> kTitleRows;
// The title screen's colours: the VGA colour (a hex digit) of the visible
// characters of a row, and the background map of a row of that width.
// Both the terminal's tests and the page's (through web_expected_screens)
// hold the screen against these.
char TitleRowColour(int row);
std::string TitleRowBackground(int row, int width);
// The first prompt under the title, its colours, and where the cursor waits.
inline constexpr int kFirstPromptRow = 22;
inline constexpr std::string_view kFirstPrompt = "R1 =";
inline constexpr std::string_view kFirstPromptForeground = "ff.f..";
inline constexpr int kFirstPromptCursorColumn = 6;
inline constexpr std::string_view kChoicePrompt =
    "'P' or 'Prnt Scrn'-key = print the results, ESC = quit, ENTER = continu...";

// Starts the calculator and waits for its first prompt.
::testing::AssertionResult StartCalculator(PtyTerminal& term, PtyOptions options = {});
// Types a value and Enter, and waits until the next prompt or text appears.
::testing::AssertionResult Answer(PtyTerminal& term, std::string_view value, std::string_view then);
// R1, R2 and C1, up to the choice prompt.
::testing::AssertionResult Calculate(PtyTerminal& term, std::string_view r1, std::string_view r2,
                                     std::string_view c1);
// Keys typed during the key prompt's short pause are discarded, so that a
// key already on its way does not answer it; this waits it out.
void WaitOutKeyPromptPause(PtyTerminal& term);
// The row whose text starts with prefix, or 0.
int FindRow(const PtyTerminal& term, std::string_view prefix);
// One character per cell: the VGA foreground of a visible character as a hex
// digit, "." for a blank.
// In 256 colours the terminal shows the palette entries nearest to the VGA
// colours; these maps name the VGA colour nearest to what it shows.
std::string VisibleForeground(const PtyTerminal& term, int row);
// The nearest VGA background of each cell, as a hex digit.
std::string NearestBackground(const PtyTerminal& term, int row);

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_CALCULATOR_SCREENS_H_
