#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_GOLDEN_SCREEN_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_GOLDEN_SCREEN_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.h"

namespace e2e {

// What the terminal showed at one moment: text and colours of every cell,
// comparable, so that "the screen did not change" is one EXPECT_EQ.
struct ScreenSnapshot {
  std::vector<std::string> text;        // rows, blanks included
  std::vector<std::string> foreground;  // ForegroundMap of each row
  std::vector<std::string> background;  // BackgroundMap of each row
  std::vector<std::string> blink;       // BlinkMap of each row
  CursorState cursor;
  friend bool operator==(const ScreenSnapshot& a, const ScreenSnapshot& b) {
    return a.text == b.text && a.foreground == b.foreground && a.background == b.background &&
           a.blink == b.blink && a.cursor.row == b.cursor.row &&
           a.cursor.column == b.cursor.column && a.cursor.visible == b.cursor.visible;
  }
};
ScreenSnapshot Snapshot(const PtyTerminal& term);
void PrintTo(const ScreenSnapshot& snapshot, std::ostream* os);

// One character per cell: the VGA number of the colour shown as a hex digit
// ("0".."9", "a".."f"), "?" for a colour outside the VGA palette.
// ForegroundMap(term, 1) == "ffff7777..." for white text then light grey.
std::string ForegroundMap(const PtyTerminal& term, int row);
std::string BackgroundMap(const PtyTerminal& term, int row);
// "*" for a blinking cell, "." for a steady one.
std::string BlinkMap(const PtyTerminal& term, int row);

// The screen's rows from row 1 against `expected`, each compared without
// trailing blanks; rows after the last expected one must be blank. The
// failure shows every row that differs.
//   EXPECT_TRUE(ScreenIs(term, {"Title", "", "  Press a key"}));
::testing::AssertionResult ScreenIs(const PtyTerminal& term,
                                    const std::vector<std::string_view>& expected);
// The same for one map (ForegroundMap, ...) over rows first..first+n-1,
// compared in full: ColoursAre(term, ForegroundMap, 1, {"ffff7777"}) checks
// only the given prefix of each row.
::testing::AssertionResult ColoursAre(const PtyTerminal& term,
                                      std::string (*map)(const PtyTerminal&, int), int first,
                                      const std::vector<std::string_view>& expected);

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_GOLDEN_SCREEN_H_
