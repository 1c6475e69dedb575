// The program in a terminal of 24 rows, one short of its grid, and in
// terminals too small for it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

constexpr std::string_view kKeyLabelsStart = "1       2       3";
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

PtyOptions Rows24(int columns = 80) {
  PtyOptions options;
  options.rows = 24;
  options.columns = columns;
  return options;
}

::testing::AssertionResult CursorOn(const PtyTerminal& term, int row, int column) {
  const CursorState cursor = term.Cursor();
  if (cursor.row == row && cursor.column == column) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor at " << cursor.row << "," << cursor.column
                                       << ", not " << row << "," << column << "\n"
                                       << term.ScreenDump();
}

// What each part of a session shows on 24 rows: the grid's rows 1-24 as a
// terminal of 25 shows them, or rows 2-25 while the key-label line is on;
// the cursor's row in view.
struct Session {
  const char* name;
  std::function<void(PtyTerminal&)> run;
};

const Session kSessions[] = {
    {"a whole cycle",
     [](PtyTerminal& t) {
       EXPECT_EQ(t.RowTrimmed(1), kTitleRows[0]);
       EXPECT_TRUE(CursorOn(t, kFirstPromptRow, kFirstPromptCursorColumn));
       ASSERT_TRUE(Calculate(t, "1", "1", "1"));
       // The result scrolled the text window by four rows, as on 25 rows.
       EXPECT_EQ(t.RowTrimmed(18), "R1 = 1");
       EXPECT_EQ(t.RowTrimmed(22), "Output frequency will be  480  Hz.");
       EXPECT_EQ(t.RowTrimmed(24), kChoicePrompt);
       EXPECT_TRUE(CursorOn(t, 24, static_cast<int>(kChoicePrompt.size()) + 1));
       t.Send(keys::kEnter);
       ASSERT_TRUE(t.WaitForRow(kFirstPromptRow, "R1 = "));
       EXPECT_EQ(t.RowTrimmed(1), kTitleRows[0]);
       t.Send(keys::kEnter);
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(0));
     }},
    {"a refusal",
     [](PtyTerminal& t) {
       ASSERT_TRUE(Answer(t, "1", "R2 = "));
       ASSERT_TRUE(Answer(t, "0", "C1 = "));
       ASSERT_TRUE(Answer(t, "0", "ESC to quit..."));
       EXPECT_EQ(t.RowTrimmed(22), "C1 may not have a 0 value!");
       EXPECT_EQ(t.RowTrimmed(23), "Please enter new values or press ESC to quit...");
       EXPECT_TRUE(CursorOn(t, 24, 1));
       t.Send(keys::kEsc);
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(0));
     }},
    {"an error report and its key",
     [](PtyTerminal& t) {
       ASSERT_TRUE(Answer(t, "1E-30", "R2 = "));
       ASSERT_TRUE(Answer(t, "1E-30", "C1 = "));
       t.Send("1E-30\r");
       ASSERT_TRUE(t.WaitForText(kHitAnyKey));
       WaitOutKeyPromptPause(t);
       // The report scrolled the terminal as a shell's output does.
       EXPECT_EQ(t.RowTrimmed(24), kHitAnyKey);
       EXPECT_EQ(t.RowTrimmed(22).rfind("Overflow in line", 0), 0u) << t.ScreenDump();
       EXPECT_EQ(t.RowTrimmed(20), "C1 = 1E-30");
       EXPECT_TRUE(CursorOn(t, 24, static_cast<int>(kHitAnyKey.size()) + 1));
       t.Send(" ");
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(1));
     }},
    {"an error report over the key-label line",
     [](PtyTerminal& t) {
       t.Send(keys::Ctrl('t'));
       ASSERT_TRUE(t.WaitFor([&] { return t.Row(24).starts_with(kKeyLabelsStart); }));
       ASSERT_TRUE(Answer(t, "1E-30", "R2 = "));
       ASSERT_TRUE(Answer(t, "1E-30", "C1 = "));
       t.Send("1E-30\r");
       ASSERT_TRUE(t.WaitForText(kHitAnyKey));
       WaitOutKeyPromptPause(t);
       // The report's first line took the labels' row, blanked first.
       EXPECT_EQ(t.RowTrimmed(24), kHitAnyKey);
       EXPECT_EQ(t.RowTrimmed(22).rfind("Overflow in line", 0), 0u) << t.ScreenDump();
       EXPECT_EQ(t.RowTrimmed(21), "");
       EXPECT_EQ(t.RowTrimmed(20), "C1 = 1E-30");
       EXPECT_TRUE(CursorOn(t, 24, static_cast<int>(kHitAnyKey.size()) + 1));
       t.Send(" ");
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(1));
       EXPECT_EQ(FindRow(t, std::string(kKeyLabelsStart)), 0) << t.ScreenDump();
     }},
    {"the key-label line and a cycle beside it",
     [](PtyTerminal& t) {
       t.Send("12");
       t.Send(keys::Ctrl('t'));
       // Rows 2-25: the labels on the last row, the prompt one row up.
       ASSERT_TRUE(t.WaitFor([&] { return t.Row(24).starts_with(kKeyLabelsStart); }));
       ASSERT_TRUE(t.WaitForQuiet());
       EXPECT_EQ(t.RowTrimmed(1), kTitleRows[1]);
       EXPECT_EQ(t.RowTrimmed(kFirstPromptRow - 1), "R1 = 12");
       EXPECT_TRUE(CursorOn(t, kFirstPromptRow - 1, 8));
       ASSERT_TRUE(Answer(t, "", "R2 = "));
       ASSERT_TRUE(Answer(t, "1", "C1 = "));
       ASSERT_TRUE(Answer(t, "1", "ENTER = continu..."));
       ASSERT_TRUE(t.WaitForQuiet());
       EXPECT_EQ(t.RowTrimmed(21), "Output frequency will be  103  Hz.");
       EXPECT_EQ(t.RowTrimmed(23), kChoicePrompt);
       EXPECT_TRUE(t.Row(24).starts_with(kKeyLabelsStart));
       EXPECT_TRUE(CursorOn(t, 23, static_cast<int>(kChoicePrompt.size()) + 1));
       // A new cycle, the labels still on; then off: rows 1-24 again.
       t.Send(keys::kEnter);
       ASSERT_TRUE(t.WaitForRow(kFirstPromptRow - 1, "R1 = "));
       t.Send(keys::Ctrl('t'));
       ASSERT_TRUE(t.WaitForRow(1, kTitleRows[0]));
       ASSERT_TRUE(t.WaitForQuiet());
       EXPECT_EQ(t.RowTrimmed(kFirstPromptRow), "R1 =");
       EXPECT_EQ(t.RowTrimmed(24), "");
       EXPECT_TRUE(CursorOn(t, kFirstPromptRow, kFirstPromptCursorColumn));
       t.Send(keys::kEnter);
       ASSERT_TRUE(t.WaitForExit());
     }},
    {"the farewell with the key-label line on",
     [](PtyTerminal& t) {
       t.Send(keys::Ctrl('t'));
       ASSERT_TRUE(t.WaitFor([&] { return t.Row(24).starts_with(kKeyLabelsStart); }));
       t.Send(keys::kEnter);
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(0));
       // The release takes the line away: rows 1-24, the farewell on top.
       EXPECT_EQ(t.RowTrimmed(1), "Thank you for using Astavoltrix. Goodbye!");
       for (int row = 2; row <= 24; ++row) EXPECT_EQ(t.RowTrimmed(row), "") << row;
       EXPECT_TRUE(CursorOn(t, 3, 1));
     }},
    {"a break and its key",
     [](PtyTerminal& t) {
       t.Send("12");
       t.Send(keys::Ctrl('c'));
       ASSERT_TRUE(t.WaitForText(kHitAnyKey));
       WaitOutKeyPromptPause(t);
       EXPECT_EQ(t.RowTrimmed(kFirstPromptRow), "R1 = 12*Break*");
       EXPECT_TRUE(CursorOn(t, kFirstPromptRow + 1, static_cast<int>(kHitAnyKey.size()) + 1));
       t.Send("x");
       ASSERT_TRUE(t.WaitForExit());
       EXPECT_EQ(t.exit_status(), Exited(130));
     }},
};

class TwentyFourRowsTest : public ::testing::TestWithParam<Session> {};

TEST_P(TwentyFourRowsTest, ShowsTheRowsWrittenAndTheCursorsRow) {
  for (const int columns : {80, 100}) {
    SCOPED_TRACE(columns);
    PtyTerminal term;
    ASSERT_TRUE(StartCalculator(term, Rows24(columns)));
    ASSERT_TRUE(term.WaitForQuiet());
    GetParam().run(term);
    if (HasFatalFailure()) return;
    EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
    EXPECT_TRUE(term.Cursor().visible);
    // Beyond the grid's columns nothing but blanks.
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(term.Row(row).substr(80), std::string(columns - 80, ' ')) << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, TwentyFourRowsTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// From 25 rows to 24 and back, the labels on: each size shows its rows.
TEST(TwentyFourRowsTest, ResizedBetweenTwentyFiveAndTwentyFour) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send(keys::Ctrl('t'));
  ASSERT_TRUE(term.WaitFor([&] { return term.Row(25).starts_with(kKeyLabelsStart); }));
  term.Resize(24, 80);
  ASSERT_TRUE(term.WaitFor([&] { return term.Row(24).starts_with(kKeyLabelsStart); }));
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.RowTrimmed(1), kTitleRows[1]);
  EXPECT_TRUE(CursorOn(term, kFirstPromptRow - 1, kFirstPromptCursorColumn));
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForRow(1, kTitleRows[0]));
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_TRUE(term.Row(25).starts_with(kKeyLabelsStart));
  EXPECT_TRUE(CursorOn(term, kFirstPromptRow, kFirstPromptCursorColumn));
  term.Send(keys::kEnter);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
}

// Below 80 x 24 the notice, in lines that fit; Ctrl+C and Ctrl+\ end the
// program as the terminal's own interrupt and quit do, the terminal given
// back as it was found.
TEST(SmallTerminalTest, NoticeFitsAndCtrlCOrCtrlBackslashEndIt) {
  struct Case {
    int rows;
    int columns;
    const char* key;
    int signal;
  };
  const Case cases[] = {
      {23, 80, "\x03", SIGINT},  {24, 79, "\x03", SIGINT}, {10, 40, "\x03", SIGINT},
      {10, 40, "\x1c", SIGQUIT}, {4, 30, "\x03", SIGINT},
  };
  // The quit signal's default would leave a core file behind.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + " " +
                 std::to_string(c.signal));
    PtyTerminal term;
    PtyOptions options;
    options.rows = c.rows;
    options.columns = c.columns;
    ASSERT_TRUE(term.Start(options));
    ASSERT_TRUE(term.WaitForText("Please make"));
    ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode(); }));
    ASSERT_TRUE(term.WaitForQuiet());
    std::string words;
    for (int row = 1; row <= c.rows; ++row) {
      const std::string line = term.RowTrimmed(row);
      if (line.empty()) continue;
      if (!words.empty()) words += ' ';
      words += line;
    }
    const std::string whole = "Please make the terminal at least 80 x 24. Ctrl+C ends the program.";
    if (c.rows >= 4) {
      EXPECT_EQ(words, whole) << term.ScreenDump();
    }
    // Keys other than these are typed ahead, as at any wait.
    term.Send("1");
    term.Send(c.key);
    EXPECT_EQ(term.WaitForExit(), Killed(c.signal));
    // Nothing of the screen behind the notice comes out at the end: its
    // prompt was never seen.
    EXPECT_EQ(FindRow(term, "R1 ="), 0) << term.ScreenDump();
    EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
    EXPECT_TRUE(term.Cursor().visible);
    EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
  }
}

}  // namespace
}  // namespace e2e
