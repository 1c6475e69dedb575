/*
 * Turns the terminal's cells into strings, one per row, so that tests compare whole screens as
 * text. Snapshot gathers the rows, the three maps and the cursor at one moment; it does not pump
 * the terminal, so it shows what has been read so far. ScreenIs and ColoursAre collect the
 * differing rows before failing and add a screen dump to the message.
 */
#include "golden_screen.h"

#include <cstdio>
#include <sstream>

namespace e2e {
namespace {

// The digit string has 16 entries, so a colour number must be at most 15; a negative one marks a
// colour without a VGA number.
char HexDigit(int vga) { return vga < 0 ? '?' : "0123456789abcdef"[vga]; }

// For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

ScreenSnapshot Snapshot(const PtyTerminal& term) {
  ScreenSnapshot snapshot;
  for (int row = 1; row <= term.rows(); ++row) {
    snapshot.text.push_back(term.Row(row));
    snapshot.foreground.push_back(ForegroundMap(term, row));
    snapshot.background.push_back(BackgroundMap(term, row));
    snapshot.blink.push_back(BlinkMap(term, row));
  }
  snapshot.cursor = term.Cursor();
  return snapshot;
}

void PrintTo(const ScreenSnapshot& snapshot, std::ostream* os) {
  *os << "cursor " << snapshot.cursor.row << "," << snapshot.cursor.column
      << (snapshot.cursor.visible ? " shown" : " hidden") << "\n";
  for (std::size_t row = 0; row < snapshot.text.size(); ++row) {
    char number[24];
    // Rows are printed from 1, as Row() and the failure messages count them, though the vectors
    // start at 0.
    std::snprintf(number, sizeof number, "%2zu|", row + 1);
    *os << number << Trimmed(snapshot.text[row]) << "\n   " << snapshot.foreground[row] << "\n   "
        << snapshot.background[row] << "\n";
  }
}

std::string ForegroundMap(const PtyTerminal& term, int row) {
  std::string map;
  for (int column = 1; column <= term.columns(); ++column) {
    map += HexDigit(term.Cell(row, column).fg.Vga());
  }
  return map;
}

std::string BackgroundMap(const PtyTerminal& term, int row) {
  std::string map;
  for (int column = 1; column <= term.columns(); ++column) {
    map += HexDigit(term.Cell(row, column).bg.Vga());
  }
  return map;
}

std::string BlinkMap(const PtyTerminal& term, int row) {
  std::string map;
  for (int column = 1; column <= term.columns(); ++column) {
    map += term.Cell(row, column).blink ? '*' : '.';
  }
  return map;
}

::testing::AssertionResult ScreenIs(const PtyTerminal& term,
                                    const std::vector<std::string_view>& expected) {
  std::ostringstream differences;
  for (int row = 1; row <= term.rows(); ++row) {
    // A row past the end of `expected` is compared with an empty string, so stray text below the
    // expected screen fails too.
    std::string want =
        row <= static_cast<int>(expected.size()) ? Trimmed(std::string(expected[row - 1])) : "";
    std::string got = term.RowTrimmed(row);
    if (got != want) {
      char number[24];
      std::snprintf(number, sizeof number, "%2d", row);
      differences << "row " << number << " is   |" << got << "|\n"
                  << "    wanted |" << want << "|\n";
    }
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str() << term.ScreenDump();
}

::testing::AssertionResult ColoursAre(const PtyTerminal& term,
                                      std::string (*map)(const PtyTerminal&, int), int first,
                                      const std::vector<std::string_view>& expected) {
  std::ostringstream differences;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    int row = first + static_cast<int>(i);
    // Cut to the expected length: with "ffff" wanted, a row of "ffff7777" passes.
    std::string got = map(term, row).substr(0, expected[i].size());
    if (got != expected[i]) {
      differences << "row " << row << " is   |" << got << "|\n"
                  << "    wanted |" << expected[i] << "|\n";
    }
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str() << term.ScreenDump();
}

}  // namespace e2e
