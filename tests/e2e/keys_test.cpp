// Keys sent the way terminals send them reach the line editor as the right
// PC keys.

#include "keys.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator_screens.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

struct KeyCase {
  const char* name;
  std::string keys;
  std::string line;  // what the R1 field shows afterwards
};

// Waits until the field shows line and nothing more is coming.
::testing::AssertionResult FieldShows(PtyTerminal& term, const std::string& line) {
  if (auto shown = term.WaitForRow(22, "R1 = " + line); !shown) return shown;
  return term.WaitForQuiet(std::chrono::milliseconds(30));
}

void RunCases(const std::vector<KeyCase>& cases, PtyOptions options = {}) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term, options));
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    term.Send(c.keys);
    EXPECT_TRUE(FieldShows(term, c.line));
    EXPECT_EQ(term.RowTrimmed(22), "R1 = " + c.line);
    // Ctrl+U clears the field for the next case.
    term.Send(keys::Ctrl('u'));
    ASSERT_TRUE(term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }));
  }
}

TEST(KeysTest, XtermAndItsRelativesReachTheEditorAsPcKeys) {
  RunCases({
      {"Home, Del", std::string("12345") + keys::kHome + keys::kDelete, "2345"},
      {"Left, DEL as Backspace", std::string("12345") + keys::kLeft + keys::kLeft + "\x7f", "1245"},
      {"^H as Backspace", std::string("12345") + keys::kLeft + keys::kLeft + "\b", "1245"},
      {"Ins then typing inserts", std::string("125") + keys::kLeft + keys::kInsert + "4", "1245"},
      {"Ctrl+Left, Del", std::string("ab cd") + keys::kCtrlLeft + keys::kDelete, "ab d"},
      {"Ctrl+Left twice, Ctrl+Right",
       std::string("ab cd") + keys::kCtrlLeft + keys::kCtrlLeft + keys::kCtrlRight + keys::kDelete,
       "ab d"},
      {"Home, Ctrl+End", std::string("123") + keys::kHome + keys::kRight + keys::kCtrlEnd, "1"},
      {"application mode Home", std::string("123") + "\x1bOH" + keys::kDelete, "23"},
      {"VT220 Home and End", std::string("123") + "\x1b[1~" + "\x1b[4~" + "4", "1234"},
      {"rxvt Home", std::string("123") + "\x1b[7~" + keys::kDelete, "23"},
      {"Right at the end adds a blank", std::string("1") + keys::kRight + "2", "1 2"},
      {"function keys do nothing", std::string("1") + keys::Function(1) + keys::Function(12) + "2",
       "12"},
      {"Alt+x only beeps", std::string("1") + keys::Alt('x') + "2", "12"},
      {"unknown sequence dropped whole", std::string("1") + "\x1b[99;99~" + "\x1b[?1;2$y" + "2",
       "12"},
      {"UTF-8 character in the code page", "\xc3\xa9", "\xc3\xa9"},
      {"UTF-8 character outside it dropped",
       "1\xe2\x82\xac"
       "2",
       "12"},
      {"Ctrl+A shows its glyph", "\x01", "\xe2\x98\xba"},
  });
}

TEST(KeysTest, LoneEscClearsTheLineAfterItsWindow) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send("123");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 123"));
  term.Send(keys::kEsc);
  ASSERT_TRUE(
      term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }, std::chrono::milliseconds(500)));
}

TEST(KeysTest, KittyProtocolIsUsedWhereTheTerminalOffersIt) {
  PtyOptions options;
  options.answer_kitty_query = true;
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term, options));
  EXPECT_EQ(term.kitty_flags(), 27);
  // Press and release events, as a kitty terminal sends them with these
  // flags; the text field keeps the keyboard's layout.
  term.Send("\x1b[49;1;49u\x1b[49;1:3u\x1b[50;1;50u\x1b[50;1:3u");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  term.Send("\x1b[50;1:2;50u");  // a repeat is a press
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 122"));
  term.Send(keys::Kitty(27));  // Esc, without any wait
  ASSERT_TRUE(
      term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }, std::chrono::milliseconds(200)));
  ASSERT_TRUE(Calculate(term, "1", "1", "1"));
  // A bare Shift ends the wait at the choice prompt and yields no key:
  // like any other key, a new cycle.
  term.Send("\x1b[57441;2u");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
  EXPECT_EQ(term.RowTrimmed(1), kTitleRows[0]);
  term.Send("\x1b[13u");  // Enter on the empty R1: the farewell
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
}

}  // namespace
}  // namespace e2e
