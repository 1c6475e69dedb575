/*
 * Holds the title screen's expected text and colours as plain data, and drives a calculator
 * session through a PtyTerminal. The session steps build on each other: StartCalculator waits for
 * the first prompt, and Calculate sends its three values through Answer, which returns once the
 * text that should follow is on the screen. The colour maps turn a screen row into one hex digit
 * per cell, so that a test can compare a whole row as one string.
 */
#include "calculator_screens.h"

#include "golden_screen.h"

namespace e2e {

// A doubled backslash is one character on the screen, so the rows that have one look a column
// wider here than they are.
const std::vector<std::string> kTitleRows = {
    "                    ASTAVOLTRIX 0.9 - Astavoltrix Pulse Finder",
    "                    ------------------------------------------",
    "",
    "",
    "                   |------------|----|-----------------O +Vcc 5...9v",
    "                   /            |    |",
    "                R1 \\            |    |",
    "                   /            |    |",
    "                   |        |---|----|----|      47uF",
    "                   |--------|7   8    4   |     +| |",
    "                   |        |            3|------| |---O  OUT",
    "                   /     |--|6   2    1   |      | |",
    "                R2 \\     |  |---|----|----|",
    "                   /     |      |    |    IC555",
    "                   |-----|------|    |",
    "                                |    |",
    "                               ---   |",
    "                            C1 ---   |",
    "                                |    |",
    "                                |----|------------------O -",
    "Enter the values for R1 and R2 in Kilo Ohms and C1 in uF (10nF = 0.01uF)",
};

char TitleRowColour(int row) {
  if (row == 3 || row == 4) return '2';  // the credit lines
  return row == 21 ? 'e' : 'f';
}

std::string TitleRowBackground(int row, int width) {
  // String offsets count from 0: offset 3 is column 4, and 73 characters from there end at column
  // 76. The width must be at least 76 for the drawing's rows to keep it.
  std::string background(static_cast<std::size_t>(width), '0');
  // The drawing is a solid blue block, columns 4 to 76.
  if (row >= 5 && row <= 20) background.replace(3, 73, std::string(73, '1'));
  return background;
}

::testing::AssertionResult StartCalculator(PtyTerminal& term, PtyOptions options) {
  if (auto started = term.Start(options); !started) return started;
  return term.WaitForRow(22, "R1 = ");
}

::testing::AssertionResult Answer(PtyTerminal& term, std::string_view value,
                                  std::string_view then) {
  const std::size_t seen = term.output().size();
  term.Send(std::string(value) + "\r");
  // The new text must come from output after the answer.
  // Rows in full: a prompt ends in a blank.
  const auto shown = [&] {
    for (int row = 1; row <= term.rows(); ++row) {
      if (term.Row(row).find(then) != std::string::npos) return true;
    }
    return false;
  };
  return term.WaitFor([&] { return term.output().size() > seen && shown(); }, kDefaultTimeout,
                      then);
}

::testing::AssertionResult Calculate(PtyTerminal& term, std::string_view r1, std::string_view r2,
                                     std::string_view c1) {
  // The first step that fails ends the sequence, so that no value is typed at a prompt that never
  // came.
  if (auto a = Answer(term, r1, "R2 = "); !a) return a;
  if (auto b = Answer(term, r2, "C1 = "); !b) return b;
  return Answer(term, c1, "ENTER = continu...");
}

void WaitOutKeyPromptPause(PtyTerminal& term) { term.Pump(milliseconds(400)); }

int FindRow(const PtyTerminal& term, std::string_view prefix) {
  for (int row = 1; row <= term.rows(); ++row) {
    // Searching backwards from position 0 can match only at the start of the row. Rows count from
    // 1, which leaves 0 free for "not found".
    if (term.Row(row).rfind(prefix, 0) == 0) return row;
  }
  return 0;
}

std::string VisibleForeground(const PtyTerminal& term, int row) {
  std::string map;
  for (int column = 1; column <= term.columns(); ++column) {
    const Cell cell = term.Cell(row, column);
    if (cell.text == " " || cell.text.empty()) {
      map += '.';
    } else {
      map += "0123456789abcdef"[NearestVga(cell.fg.rgb)];
    }
  }
  return map;
}

}  // namespace e2e

namespace e2e {

// Blanks get a digit here, unlike in VisibleForeground, because a background shows behind them
// too.
std::string NearestBackground(const PtyTerminal& term, int row) {
  std::string map;
  for (int column = 1; column <= term.columns(); ++column) {
    map += "0123456789abcdef"[NearestVga(term.Cell(row, column).bg.rgb)];
  }
  return map;
}

}  // namespace e2e
