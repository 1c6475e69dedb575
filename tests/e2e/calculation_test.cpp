// Whole calculations typed into the real program in a pseudo-terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"
#include "statement_address.h"

namespace e2e {
namespace {

// The statements whose addresses the reports below give.
constexpr std::string_view kC1Prompt = "InputNumber(\"C1 = \")";
constexpr std::string_view kFrequencyConversion = "RealToLong(";

TEST(CalculationTest, ResultLineWithTwoBlanksEachSideInItsColours) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  ASSERT_TRUE(Calculate(term, "1", "1", "1"));
  // Prompts on rows 22 to 24, then four line ends scroll them up by four.
  EXPECT_EQ(term.RowTrimmed(18), "R1 = 1");
  EXPECT_EQ(term.RowTrimmed(19), "R2 = 1");
  EXPECT_EQ(term.RowTrimmed(20), "C1 = 1");
  EXPECT_EQ(term.RowTrimmed(21), "");
  EXPECT_EQ(term.RowTrimmed(22), "Output frequency will be  480  Hz.");
  EXPECT_EQ(VisibleForeground(term, 22).substr(0, 34), "ffffff.fffffffff.ffff.ff..eee..fff");
  EXPECT_EQ(term.RowTrimmed(24), kChoicePrompt);
  EXPECT_EQ(VisibleForeground(term, 24).substr(0, 3), "777");
  EXPECT_FALSE(term.Cursor().visible);
  term.Send(keys::kEsc);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
}

TEST(CalculationTest, FrequenciesRoundToTheNearestHertzTiesToEven) {
  struct Case {
    const char* r1;
    const char* r2;
    const char* c1;
    const char* shown;
  };
  const Case cases[] = {
      {"1", "10", "1", " 69 "},
      {"2", "287", "1", " 2 "},
      {"2", "479", "1", " 2 "},
      {"2", "143", "10", " 0 "},
      {"1000", "1000", "1000", " 0 "},
      {"1", "0.5", "0.03125", " 23040 "},
      {"1", "0.5", "0.015625", " 46080 "},  // beyond 16 bits: no overflow any more
      {"1", "1", "0.01", " 48000 "},
      // Quotients within 2^-62 of a half: the 64-bit-significand steps
      // decide, on every machine.
      {"0.00205767504", "17421.5449", "0.000870065996", " 48 "},
      {"0.591428101", "5518609.5", "0.000260935281", " 0 "},
      {"3.9215152e-11", "0.000776086701", "0.000432008586", " 2147483646 "},
  };
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.r1) + " " + c.r2 + " " + c.c1);
    ASSERT_TRUE(Calculate(term, c.r1, c.r2, c.c1));
    EXPECT_EQ(term.RowTrimmed(22), std::string("Output frequency will be ") + c.shown + " Hz.");
    term.Send(keys::kEnter);  // any key but Esc and P: a new cycle
    ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
  }
}

TEST(CalculationTest, RefusalsInTheirOrderThenANewCycleOrTheFarewell) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  // Both zero: only the C1 message.
  ASSERT_TRUE(Answer(term, "1", "R2 = "));
  ASSERT_TRUE(Answer(term, "0", "C1 = "));
  ASSERT_TRUE(Answer(term, "0", "ESC to quit..."));
  EXPECT_EQ(term.bell_count(), 1);
  // Both lines ended on the bottom row: the window scrolled under them.
  EXPECT_EQ(term.RowTrimmed(22), "C1 may not have a 0 value!");
  EXPECT_EQ(term.RowTrimmed(23), "Please enter new values or press ESC to quit...");
  EXPECT_EQ(VisibleForeground(term, 22)[0], '7');
  // A key without a character starts a new cycle.
  term.Send(keys::Function(1));
  ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
  EXPECT_EQ(term.RowTrimmed(1), kTitleRows[0]);

  ASSERT_TRUE(Answer(term, "1", "R2 = "));
  ASSERT_TRUE(Answer(term, "-1", "C1 = "));
  ASSERT_TRUE(Answer(term, "1", "ESC to quit..."));
  EXPECT_EQ(term.RowTrimmed(22), "R1 or R2 may not have a 0 value!");
  term.Send(keys::kEsc);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.RowTrimmed(1).empty(), false);
  EXPECT_EQ(VisibleForeground(term, 1)[0], 'e');
}

TEST(CalculationTest, EmptyR1SaysFarewellAndLeavesTheCursorOnRow3) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send(keys::kEnter);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.bell_count(), 0);
  EXPECT_NE(term.RowTrimmed(1), "");
  EXPECT_EQ(VisibleForeground(term, 1).find_first_not_of("e."), std::string::npos);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(term.RowTrimmed(row), "") << row;
  EXPECT_EQ(term.Cursor().row, 3);
  EXPECT_EQ(term.Cursor().column, 1);
  EXPECT_TRUE(term.Cursor().visible);
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
}

TEST(CalculationTest, CtrlCAtAPromptBreaksWith130) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send("12");
  term.Send(keys::Ctrl('c'));
  ASSERT_TRUE(term.WaitForText("Hit any key to return to system"));
  WaitOutKeyPromptPause(term);
  EXPECT_EQ(term.RowTrimmed(22), "R1 = 12*Break*");
  term.Send("x");
  EXPECT_EQ(term.WaitForExit(), Exited(130));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
}

TEST(CalculationTest, UnhandledOverflowIsReportedAndEndsWith1) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  ASSERT_TRUE(Answer(term, "1E-30", "R2 = "));
  ASSERT_TRUE(Answer(term, "1E-30", "C1 = "));
  term.Send("1E-30\r");
  ASSERT_TRUE(term.WaitForText("Hit any key to return to system"));
  WaitOutKeyPromptPause(term);
  const int report = FindRow(term, "Overflow");
  ASSERT_GT(report, 0) << term.ScreenDump();
  const std::string line = term.RowTrimmed(report);
  const std::string expected = "Overflow in line No line number in module ASTAVOL1 at address ";
  ASSERT_EQ(line.substr(0, expected.size()), expected);
  EXPECT_EQ(line.substr(expected.size()), StatementAddress(kFrequencyConversion));
  term.Send(" ");
  EXPECT_EQ(term.WaitForExit(), Exited(1));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  EXPECT_TRUE(term.Cursor().visible);
}

// Standard input from a file: each byte a key, echoed; the end of the input
// inside a line is error 62.
TEST(CalculationTest, SessionFromRedirectedInput) {
  struct Case {
    std::string input;
    ExitStatus status;
    std::string text;
  };
  const Case cases[] = {
      // The input ends at the choice prompt: the program ends normally there.
      {"1\r1\r1\r", Exited(0), "Output frequency will be  480  Hz."},
      // A file's line ends: a line feed, or CR LF, is one Enter.
      {"1\n1\n1\n", Exited(0), "Output frequency will be  480  Hz."},
      {"1\r\n1\r\n1\r\n", Exited(0), "Output frequency will be  480  Hz."},
      {"1\r1\r1", Exited(1), "Input past end of file"},
  };
  for (const Case& c : cases) {
    char path[] = "/tmp/astavoltrix-input-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    close(fd);
    PtyTerminal term;
    PtyOptions options;
    options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " < " + path};
    ASSERT_TRUE(term.Start(options));
    EXPECT_EQ(term.WaitForExit(), c.status) << term.ScreenDump();
    EXPECT_NE(term.ScreenDump().find(c.text), std::string::npos) << term.ScreenDump();
    // Without a terminal for the keys there is no key prompt to wait at.
    EXPECT_EQ(term.ScreenDump().find("Hit any key"), std::string::npos);
    unlink(path);
  }
}

// Runs the program with standard input and output both files, as a shell
// would with "< in > out", and gives back what it wrote.
std::string RunRedirected(const std::string& input, std::optional<ExitStatus>& status) {
  char directory[] = "/tmp/astavoltrix-stream-XXXXXX";
  if (mkdtemp(directory) == nullptr) return {};
  const std::string in_path = std::string(directory) + "/in";
  const std::string out_path = std::string(directory) + "/out";
  std::ofstream(in_path, std::ios::binary) << input;
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " < " + in_path + " > " + out_path};
  if (term.Start(options)) status = term.WaitForExit();
  std::ifstream out(out_path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  unlink(in_path.c_str());
  unlink(out_path.c_str());
  rmdir(directory);
  return text;
}

constexpr std::string_view kCycleText =
    "\nR1 = 1\nR2 = 1\nC1 = 1\n\nOutput frequency will be  480  Hz.\n\n";

// Standard output not a terminal: the screen's rows as plain lines, each
// ended by a line feed, not one escape sequence, and every way of ending
// writes out what it still holds, its last line ended too.
TEST(CalculationTest, RedirectedOutputIsAPlainByteStreamToTheEnd) {
  const std::string cycle(kCycleText);
  const std::string prompt(kChoicePrompt);
  // As the screen shows it: wrapped at the 80th column.
  std::string report =
      "Input past end of file in line No line number in module ASTAVOL1 at address " +
      StatementAddress(kC1Prompt);
  report = report.substr(0, 80) + "\n" + report.substr(80) + "\n";
  struct Case {
    const char* name;
    std::string input;
    ExitStatus status;
    std::string ending;  // the last bytes written
  } cases[] = {
      {"input ends at the choice", "1\r1\r1\r", Exited(0), cycle + prompt + "\n"},
      {"Esc at the choice", "1\r1\r1\r\x1b", Exited(0),
       cycle + prompt + "\nThank you for using Astavoltrix. Goodbye!\n\n"},
      {"input ends inside a line", "1\r1\r4.", Exited(1), "\nC1 = 4.\n" + report},
      {"Ctrl+C inside a line", "12\x03", Exited(130), "\nR1 = 12*Break*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ExitStatus> status;
    const std::string text = RunRedirected(c.input, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.rfind(std::string(20, ' ') + "ASTAVOLTRIX 0.9 - Astavoltrix Pulse Finder\n", 0),
              0u);
    EXPECT_TRUE(text.ends_with(c.ending))
        << text.substr(text.size() - std::min<std::size_t>(text.size(), 200));
  }
}

}  // namespace
}  // namespace e2e
