// Every way out leaves the terminal as it was found: its settings, the
// cursor's visibility and the keyboard protocol.

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

struct WayOut {
  const char* name;
  std::function<void(PtyTerminal&)> leave;
  ExitStatus status;
};

void Type(PtyTerminal& term, const std::string& keys) { term.Send(keys); }

const WayOut kWaysOut[] = {
    {"farewell",
     [](PtyTerminal& t) {
       // Esc typed ahead would wait for a key after the prompt: typed at it.
       Type(t, "1\r1\r1\r");
       ASSERT_TRUE(t.WaitForText("ESC = quit"));
       Type(t, "\x1b");
     },
     Exited(0)},
    {"R1 = 0", [](PtyTerminal& t) { Type(t, "0\r"); }, Exited(0)},
    {"error stop",
     [](PtyTerminal& t) {
       Type(t, "1e-30\r1e-30\r1e-30\r");
       ASSERT_TRUE(t.WaitForText("Hit any key"));
       WaitOutKeyPromptPause(t);
       Type(t, "x");
     },
     Exited(1)},
    {"break",
     [](PtyTerminal& t) {
       Type(t, "\x03");
       ASSERT_TRUE(t.WaitForText("Hit any key"));
       WaitOutKeyPromptPause(t);
       Type(t, "x");
     },
     Exited(130)},
    {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, Killed(SIGTERM)},
    {"SIGHUP", [](PtyTerminal& t) { t.Signal(SIGHUP); }, Killed(SIGHUP)},
    {"SIGINT", [](PtyTerminal& t) { t.Signal(SIGINT); }, Killed(SIGINT)},
    {"SIGQUIT", [](PtyTerminal& t) { t.Signal(SIGQUIT); }, Killed(SIGQUIT)},
    {"SIGSEGV", [](PtyTerminal& t) { t.Signal(SIGSEGV); }, Killed(SIGSEGV)},
    {"SIGABRT", [](PtyTerminal& t) { t.Signal(SIGABRT); }, Killed(SIGABRT)},
};

// Terminals that differ in what the program sends them: the cursor shape
// goes by its own sequence on the Linux console, which speaks no kitty
// protocol; a multiplexer and kitty itself by the common one.
struct TerminalKind {
  const char* term;
  bool kitty;
};

const TerminalKind kTerminals[] = {
    {"xterm-256color", false}, {"xterm-256color", true}, {"linux", false},
    {"tmux-256color", false},  {"xterm-kitty", true},
};

class RestoreTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RestoreTest, TerminalIsAsItWasFound) {
  const WayOut& way = kWaysOut[std::get<0>(GetParam())];
  const TerminalKind& kind = kTerminals[std::get<1>(GetParam())];
  SCOPED_TRACE(std::string(way.name) + " on " + kind.term +
               (kind.kitty ? " with the kitty protocol" : ""));
  PtyTerminal term;
  const CursorState found = term.Cursor();
  PtyOptions options;
  options.answer_kitty_query = kind.kitty;
  options.env["TERM"] = kind.term;
  ASSERT_TRUE(StartCalculator(term, options));
  EXPECT_TRUE(term.InRawMode());
  EXPECT_EQ(term.kitty_flags_stack_depth(), kind.kitty ? 1 : 0);
  way.leave(term);
  EXPECT_EQ(term.WaitForExit(), way.status);
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  const CursorState left = term.Cursor();
  EXPECT_TRUE(left.visible);
  EXPECT_EQ(left.shape, found.shape);
  EXPECT_EQ(left.linux_size, found.linux_size);
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, RestoreTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWaysOut))),
                       ::testing::Range(0, static_cast<int>(std::size(kTerminals)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
      const TerminalKind& kind = kTerminals[std::get<1>(info.param)];
      std::string name = std::string(kWaysOut[std::get<0>(info.param)].name) + "_" + kind.term +
                         (kind.kitty ? "_kitty" : "");
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Below the program's last words every cell has the terminal's own
// background again, the first of the words the program's: the shell goes on
// on its own background.
void ExpectOwnBackgroundBelowLastWords(const PtyTerminal& term) {
  int last = term.rows();
  while (last >= 1 && term.RowTrimmed(last).empty()) --last;
  ASSERT_GE(last, 1) << term.ScreenDump();
  const std::string words = term.RowTrimmed(last);
  const int first_glyph = static_cast<int>(words.find_first_not_of(' ')) + 1;
  EXPECT_EQ(term.Cell(last, first_glyph).bg.Vga(), 0) << term.ScreenDump();
  for (int row = last + 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      ASSERT_EQ(term.Cell(row, column).bg.kind, Colour::Kind::kDefault)
          << row << "," << column << "\n"
          << term.ScreenDump();
    }
  }
}

bool IsCrash(const ExitStatus& status) {
  return status == Killed(SIGSEGV) || status == Killed(SIGABRT);
}

// A break at the last prompt: its report's second line goes on row 25,
// over the key-label line, and the line end after it scrolls the terminal.
void BreakAtTheLastPrompt(PtyTerminal& t) {
  Type(t, "1\r1\r");
  ASSERT_TRUE(t.WaitForText("C1 = "));
  Type(t, "\x03");
  ASSERT_TRUE(t.WaitForText("Hit any key"));
}

// A crash while the break's report waits for its key.
void CrashAtTheBreakPrompt(PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForQuiet());
  t.Signal(SIGSEGV);
}

// A stop leaves the line on show; once the program has repainted after
// the continue, a crash still takes it away.
void CrashAfterAStop(PtyTerminal& t) {
  t.Signal(SIGTSTP);
  ASSERT_TRUE(t.WaitForStopped());
  t.Pump(milliseconds{50});  // all it wrote before it stopped
  ASSERT_EQ(t.Row(25).substr(0, 17), "1       2       3") << t.ScreenDump();
  t.Inject("\x1b[25;1H\x1b[2Kshell was here");
  t.Signal(SIGCONT);
  ASSERT_TRUE(t.WaitForRow(25, "1       2       3"));
  t.Signal(SIGSEGV);
}

const WayOut kWaysOutAfterLabels[] = {
    {"break at the last prompt",
     [](PtyTerminal& t) {
       BreakAtTheLastPrompt(t);
       WaitOutKeyPromptPause(t);
       Type(t, "x");
     },
     Exited(130)},
    {"SIGSEGV at the break's prompt",
     [](PtyTerminal& t) {
       Type(t, "\x03");
       ASSERT_TRUE(t.WaitForText("Hit any key"));
       CrashAtTheBreakPrompt(t);
     },
     Killed(SIGSEGV)},
    {"SIGSEGV at the break's prompt on the last row",
     [](PtyTerminal& t) {
       BreakAtTheLastPrompt(t);
       CrashAtTheBreakPrompt(t);
     },
     Killed(SIGSEGV)},
    {"SIGSEGV after a stop", CrashAfterAStop, Killed(SIGSEGV)},
};

std::vector<const WayOut*> WaysOutWithLabels() {
  std::vector<const WayOut*> ways;
  for (const WayOut& way : kWaysOut) ways.push_back(&way);
  for (const WayOut& way : kWaysOutAfterLabels) ways.push_back(&way);
  return ways;
}

// The key-label line goes with the console: however the program ends, by a
// signal or a crash too, row 25 is left blank on the terminal's own
// background, also below a report written after the line was shown or over
// it, and the rest is given back as on any way out.
class KeyLabelsTest : public ::testing::TestWithParam<const WayOut*> {};

TEST_P(KeyLabelsTest, RowTwentyFiveIsBlankAfterTheEnd) {
  const WayOut& way = *GetParam();
  SCOPED_TRACE(way.name);
  PtyTerminal term;
  PtyOptions options;
  options.default_colours = {{{0x20, 0x20, 0x20}, {0xFF, 0xFF, 0xFF}}};
  ASSERT_TRUE(StartCalculator(term, options));
  term.Send(keys::Ctrl('t'));
  ASSERT_TRUE(term.WaitForRow(25, "1       2       3"));
  way.leave(term);
  EXPECT_EQ(term.WaitForExit(), way.status);
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  EXPECT_TRUE(term.Cursor().visible);
  EXPECT_EQ(term.RowTrimmed(25), "") << term.ScreenDump();
  // Nor is any field of the line left beside a report that went over it.
  for (int row = 1; row <= term.rows(); ++row) {
    EXPECT_EQ(term.Row(row).find("9       10"), std::string::npos) << term.ScreenDump();
  }
  for (int column = 1; column <= term.columns(); ++column) {
    ASSERT_EQ(term.Cell(25, column).bg.kind, Colour::Kind::kDefault) << column << "\n"
                                                                     << term.ScreenDump();
  }
  // A crash gives back only what the undo stack holds, not the rows above.
  if (!IsCrash(way.status)) ExpectOwnBackgroundBelowLastWords(term);
  // A report stays as written, the cursor behind it for the shell.
  if (const int prompt = FindRow(term, "Hit any key to return to system"); prompt > 0) {
    EXPECT_EQ(term.Cursor().row, prompt + 1);
    EXPECT_EQ(term.Cursor().column, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, KeyLabelsTest, ::testing::ValuesIn(WaysOutWithLabels()),
                         [](const ::testing::TestParamInfo<const WayOut*>& info) {
                           std::string name = info.param->name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// On a light terminal the shell goes on on its own background after every
// way out the program takes itself: below the last words the terminal has its
// own colours again, the words themselves keep the program's. (A crash gives
// back only what the undo stack holds.)
TEST(LightTerminalTest, ShellGoesOnOnItsOwnBackground) {
  for (const WayOut& way : kWaysOut) {
    if (IsCrash(way.status)) continue;
    SCOPED_TRACE(way.name);
    PtyTerminal term;
    PtyOptions options;
    options.default_colours = {{{0x20, 0x20, 0x20}, {0xFF, 0xFF, 0xFF}}};
    ASSERT_TRUE(StartCalculator(term, options));
    way.leave(term);
    ASSERT_EQ(term.WaitForExit(), way.status);
    ExpectOwnBackgroundBelowLastWords(term);
  }
}

TEST(StopAndContinueTest, StoppedTerminalIsRestoredAndRepaintedAfter) {
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = true;
  ASSERT_TRUE(StartCalculator(term, options));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  ASSERT_TRUE(term.WaitForQuiet());
  const ScreenSnapshot before = Snapshot(term);
  term.Signal(SIGTSTP);
  ASSERT_TRUE(term.WaitForStopped());
  term.Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  EXPECT_TRUE(term.Cursor().visible);
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
  // Something else writes to the terminal while we are stopped.
  term.Inject("\x1b[2J\x1b[Hshell was here");
  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitForContinued());
  ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode() && Snapshot(term) == before; }))
      << term.ScreenDump();
  EXPECT_EQ(term.kitty_flags_stack_depth(), 1);
  term.Send("\r\r");  // R1 = 12, an empty R2 ... and then a refusal
  ASSERT_TRUE(term.WaitForText("C1 = "));
}

TEST(HangupTest, VanishedTerminalEndsTheProgramPromptly) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.CloseMaster();
  const auto status = term.WaitForExit(std::chrono::milliseconds(2000));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, Killed(SIGHUP));
}

}  // namespace
}  // namespace e2e
