// The plain mode on a terminal: the screen's rows as lines on the terminal
// itself, the answers typed as lines with the terminal's own line editing and
// echo, the beep as its bell. A terminal that cannot place the cursor gets it
// by itself; --plain asks for it on any terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculator_screens.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

// Types a line as the terminal sends it and waits until the program's
// output after it holds `then`.
::testing::AssertionResult Line(PtyTerminal& term, std::string_view line, std::string_view then) {
  const std::size_t seen = term.output().size();
  term.Send(std::string(line) + "\r");
  return term.WaitFor([&] { return term.OutputSince(seen).find(then) != std::string::npos; },
                      kDefaultTimeout, then);
}

// The rows from the one that starts with `first` on, as the terminal shows them.
std::vector<std::string> RowsFrom(const PtyTerminal& term, std::string_view first, int count) {
  std::vector<std::string> rows;
  for (int row = FindRow(term, first); row > 0 && row <= term.rows() && count-- > 0; ++row) {
    rows.push_back(term.RowTrimmed(row));
  }
  return rows;
}

TEST(PlainModeTest, AWholeCycleTypedAsLines) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;  // after the program
    const char* term;
  };
  const Case cases[] = {
      {"a terminal that cannot place the cursor", {}, "dumb"},
      {"--plain on one that can", {"--plain"}, "xterm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal term;
    PtyOptions options;
    options.argv = ProgramCommand();
    options.argv.insert(options.argv.end(), c.argv.begin(), c.argv.end());
    options.env["TERM"] = c.term;
    ASSERT_TRUE(term.Start(options));
    ASSERT_TRUE(term.WaitFor([&] { return term.output().find("R1 = ") != std::string::npos; }));
    // The terminal keeps its own line mode: it echoes, and edits the line.
    EXPECT_FALSE(term.InRawMode());
    ASSERT_TRUE(Line(term, "1", "R2 = "));
    ASSERT_TRUE(Line(term, "1x\x7f", "C1 = "));  // the terminal's own erase
    ASSERT_TRUE(Line(term, "1", "ENTER = continu..."));
    EXPECT_EQ(RowsFrom(term, "R1 = 1", 7),
              (std::vector<std::string>{"R1 = 1", "R2 = 1", "C1 = 1", "",
                                        "Output frequency will be  480  Hz.", "",
                                        std::string(kChoicePrompt)}))
        << term.ScreenDump();
    // A key wait takes the first key of a line, and the rest of the line
    // goes with it: a new cycle, not an empty answer to its first prompt.
    ASSERT_TRUE(Line(term, "x", "R1 = "));
    ASSERT_TRUE(Line(term, "2", "R2 = "));
    ASSERT_TRUE(Line(term, "", "C1 = "));
    ASSERT_TRUE(Line(term, "2", "press ESC to quit..."));
    EXPECT_EQ(term.bell_count(), 1);
    ASSERT_TRUE(Line(term, "\x1b", "Goodbye!"));
    EXPECT_EQ(term.WaitForExit(), Exited(0));
    EXPECT_EQ(term.output().find("\x1b["), std::string::npos);
    EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  }
}

// After a stop the shell has written its lines where the prompt stood; the
// terminal's suspend key also dropped what was typed of the answer. So the
// prompt comes again on a line of its own, and the answer typed after it
// counts.
TEST(PlainModeTest, ThePromptComesAgainAfterAStop) {
  PtyTerminal term;
  PtyOptions options;
  options.argv = ProgramCommand();
  options.argv.push_back("--plain");
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitFor([&] { return term.output().find("R1 = ") != std::string::npos; }));
  ASSERT_TRUE(Line(term, "1", "R2 = "));
  term.Send("7\x1a");  // the terminal's suspend key
  ASSERT_TRUE(term.WaitForStopped());
  term.Inject("\r\n[1]+  Stopped\r\n$ fg\r\n");
  const std::size_t seen = term.output().size();
  term.Signal(SIGCONT);
  ASSERT_TRUE(
      term.WaitFor([&] { return term.OutputSince(seen).find("R2 = ") != std::string::npos; },
                   kDefaultTimeout, "the prompt again"));
  ASSERT_TRUE(Line(term, "2", "C1 = "));
  ASSERT_TRUE(Line(term, "1", "ENTER = continu..."));
  EXPECT_EQ(RowsFrom(term, "$ fg", 6),
            (std::vector<std::string>{"$ fg", "R2 = 2", "C1 = 1", "",
                                      "Output frequency will be  288  Hz.", ""}))
      << term.ScreenDump();
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitForExit(), Killed(SIGTERM));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
}

}  // namespace
}  // namespace e2e
