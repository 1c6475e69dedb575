// The waits for a key at the choice prompt, at a refusal and at a printer
// fault end at a key typed after they began and at no other; keys split by
// long pauses still arrive whole; and a terminal too small to show the
// screen keeps the keys until it can.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// Far beyond the Esc window (some 9 ms) and anything a settled key needs to
// show, so that a wait that wrongly ended has shown so by then.
constexpr milliseconds kSettled{300};

// The program is still waiting with `text` on the screen: nothing came of
// the keys sent so far.
::testing::AssertionResult StillWaitsAt(PtyTerminal& term, std::string_view text) {
  if (auto quiet = term.WaitForQuiet(kSettled); !quiet) return quiet;
  if (term.exit_status()) return ::testing::AssertionFailure() << "ended:\n" << term.ScreenDump();
  if (FindRow(term, text) == 0) {
    return ::testing::AssertionFailure() << "no \"" << text << "\":\n" << term.ScreenDump();
  }
  return ::testing::AssertionSuccess();
}

TEST(KeyWaitTest, EscTypedAheadWaitsForANewKey) {
  struct Case {
    const char* name;
    std::string before;  // what gets the program to its wait
    std::string ahead;   // sent with the last of it, in the same write
    std::string waiting_at;
    // What a key typed now leads to: the Esc typed ahead is read then.
    std::string then;
  };
  const Case cases[] = {
      {"choice prompt", "1\r1\r1\r", keys::kEsc, std::string(kChoicePrompt), "Goodbye!"},
      {"refusal", "1\r0\r1\r", keys::kEsc, "Please enter new values or press ESC to quit...",
       "Goodbye!"},
      // With no printer, P gives the message, which waits for a key of its
      // own; the Esc behind the P was typed before it.
      {"printer fault", "1\r1\r1\r", std::string("p") + keys::kEsc,
       "Printer not ON or not connected", "R1 = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term;
    PtyOptions options;
    options.env["CUPS_SERVER"] = "/nonexistent/astavoltrix-test.sock";
    options.env["PRINTER"] = "/nonexistent/astavoltrix-test-lp";
    ASSERT_TRUE(StartCalculator(term, options));
    if (c.ahead == keys::kEsc) {
      term.Send(c.before + c.ahead);
    } else {
      term.Send(c.before);
      ASSERT_TRUE(term.WaitForText(kChoicePrompt));
      term.Send(c.ahead);
    }
    ASSERT_TRUE(StillWaitsAt(term, c.waiting_at));
    term.Send("x");
    EXPECT_TRUE(term.WaitForText(c.then)) << term.ScreenDump();
  }
}

TEST(KeyWaitTest, CharacterOutsideTheCodePageEndsTheWait) {
  // Euro sign, eth, a CJK character: none has a code, each is a key-down.
  for (const char* character : {"\xe2\x82\xac", "\xc3\xb0", "\xe6\xbc\xa2"}) {
    SCOPED_TRACE(character);
    PtyTerminal term;
    ASSERT_TRUE(StartCalculator(term));
    ASSERT_TRUE(Calculate(term, "1", "1", "1"));
    term.Send(character);
    // The key gives the empty text: neither P nor Esc, so a new cycle.
    ASSERT_TRUE(term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }));
    EXPECT_EQ(term.RowTrimmed(1), kTitleRows[0]);
  }
}

TEST(KeyWaitTest, CharacterSplitByLongPausesArrivesWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // sent kPause apart
    std::string line;
  };
  // Much longer than the Esc window, well inside the bound for the rest of
  // a key that has begun unmistakably.
  constexpr milliseconds kPause{60};
  const Case cases[] = {
      {"two bytes", {"1", "\xc3", "\xa9"}, "1\xc3\xa9"},
      {"three bytes, byte by byte",
       {"\xe2", "\x96", "\x91", "2"},
       "\xe2\x96\x91"
       "2"},
      {"four bytes", {"\xf0\x9f", "\x98\x80", "3"}, "3"},  // an emoji: a key-down only
      {"Ctrl+Left after its first number", {"ab cd", "\x1b[1", ";5", "D", "9"}, "ab 9d"},
  };
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& part : c.parts) {
      term.Send(part);
      term.Pump(kPause);
    }
    EXPECT_TRUE(term.WaitForRow(22, "R1 = " + c.line));
    ASSERT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(term.RowTrimmed(22), "R1 = " + c.line);
    term.Send(keys::Ctrl('u'));
    ASSERT_TRUE(term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }));
  }
}

constexpr std::string_view kNotice = "Please make the terminal at least 80 x 24.";

TEST(KeyWaitTest, SmallTerminalKeepsTheKeysUntilItGrows) {
  PtyTerminal term;
  PtyOptions options;
  options.rows = 20;
  options.columns = 60;
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForText(kNotice));
  ASSERT_TRUE(term.InRawMode() || term.WaitFor([&] { return term.InRawMode(); }));
  term.Send(keys::kEnter);  // an empty R1 would end the program
  ASSERT_TRUE(StillWaitsAt(term, kNotice));
  term.Resize(25, 80);
  // The title screen and its R1 prompt first, then the Enter takes effect.
  EXPECT_TRUE(term.WaitForText("Goodbye!"));
  EXPECT_EQ(term.WaitForExit(), Exited(0));
}

TEST(KeyWaitTest, ProgramEndingOnASmallTerminalSaysItsLastWordsOnALineOfTheirOwn) {
  struct Case {
    const char* input;  // standard input, a pipe
    const char* last_words;
  };
  const Case cases[] = {
      {"\\r", "Thank you for using Astavoltrix. Goodbye!"},
      {"1\\r1\\r1", "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_words);
    PtyTerminal term;
    PtyOptions options;
    options.rows = 20;
    options.columns = 60;
    // What the shell writes next comes right behind the program's output.
    options.argv = {
        "/bin/sh", "-c",
        std::string("printf '") + c.input + "' | " + ProgramShellCommand() + "; printf 'EXIT'"};
    ASSERT_TRUE(term.Start(options));
    ASSERT_TRUE(term.WaitForExit());
    const int notice = FindRow(term, kNotice);
    ASSERT_GT(notice, 0) << term.ScreenDump();
    EXPECT_EQ(term.RowTrimmed(notice), kNotice) << term.ScreenDump();
    const int words = FindRow(term, c.last_words);
    EXPECT_GT(words, notice) << term.ScreenDump();
    EXPECT_GT(FindRow(term, "EXIT"), words) << term.ScreenDump();
  }
}

}  // namespace
}  // namespace e2e
