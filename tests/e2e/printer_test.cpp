// The printed report through the real program and its Linux printer device,
// with a stand-in for the printer's device node preloaded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"
#include "support/expected_report.h"

namespace e2e {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/astavoltrix-printed-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    printed_path_ = path;
  }
  void TearDown() override { unlink(printed_path_.c_str()); }

  PtyOptions Options(const std::string& mode, int fail_after = 0) const {
    PtyOptions options;
    options.env["FAKE_PRINTER_FAIL_AFTER"] = std::to_string(fail_after);
    options.env["LD_PRELOAD"] = FAKE_PRINTER_LIBRARY;
    options.env["FAKE_PRINTER_MODE"] = mode;
    options.env["FAKE_PRINTER_OUT"] = printed_path_;
    // No print server to fall back on: the node decides alone.
    options.env["CUPS_SERVER"] = "/nonexistent/astavoltrix-test.sock";
    return options;
  }
  ::testing::AssertionResult Start(const std::string& mode, int fail_after = 0) {
    return StartCalculator(term_, Options(mode, fail_after));
  }
  std::string Printed() const {
    std::ifstream in(printed_path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // P at the choice prompt, and the message of a fault.
  ::testing::AssertionResult PrintAndFail() {
    const int bells = term_.bell_count();
    term_.Send("P");
    if (auto shown = term_.WaitForText("Printer not ON or not connected"); !shown) return shown;
    if (term_.bell_count() != bells + 1) return ::testing::AssertionFailure() << "no beep";
    return ::testing::AssertionSuccess();
  }

  PtyTerminal term_;
  std::string printed_path_;
};

TEST_F(PrinterTest, PrintsExactlyTheSevenLines) {
  ASSERT_TRUE(Start("ready"));
  ASSERT_TRUE(Calculate(term_, "4.7", "47", "10"));
  term_.Send("p");
  ASSERT_TRUE(term_.WaitForRow(22, "R1 = "));  // a new cycle after the printout
  EXPECT_EQ(Printed(), testing_support::kReportFor4_7_47_10);
  // After a complete printout the trap is disarmed again: an overflow stops.
  ASSERT_TRUE(Answer(term_, "1E-30", "R2 = "));
  ASSERT_TRUE(Answer(term_, "1E-30", "C1 = "));
  term_.Send("1E-30\r");
  ASSERT_TRUE(term_.WaitForText("Hit any key to return to system"));
  WaitOutKeyPromptPause(term_);
  EXPECT_GT(FindRow(term_, "Overflow in line"), 0);
  term_.Send(" ");
  EXPECT_EQ(term_.WaitForExit(), Exited(1));
  EXPECT_EQ(Printed().size(), 111u);  // nothing more: no form feed, no line end
}

TEST_F(PrinterTest, MissingPrinterBeepsAndAnyKeyStartsANewCycle) {
  ASSERT_TRUE(Start("absent"));
  ASSERT_TRUE(Calculate(term_, "1", "1", "1"));
  ASSERT_TRUE(PrintAndFail());
  // The message did not fit behind the choice prompt: column 1 of the row
  // below, and its line end scrolled both up.
  const int message = FindRow(term_, "Printer not ON or not connected");
  EXPECT_EQ(message, 23);
  EXPECT_EQ(term_.RowTrimmed(22), kChoicePrompt);
  EXPECT_EQ(VisibleForeground(term_, message)[0], '7');
  term_.Send(keys::kEsc);  // Esc too only continues
  ASSERT_TRUE(term_.WaitForRow(22, "R1 = "));
  EXPECT_EQ(term_.RowTrimmed(1), kTitleRows[0]);
  EXPECT_EQ(Printed(), "");

  // In the cycle after the fault the trap is still armed: the overflow goes
  // to the same handler, in the prompts' colours.
  ASSERT_TRUE(Answer(term_, "1E-30", "R2 = "));
  ASSERT_TRUE(Answer(term_, "1E-30", "C1 = "));
  ASSERT_TRUE(Answer(term_, "1E-30", "Printer not ON or not connected"));
  EXPECT_EQ(term_.ScreenDump().find("Overflow"), std::string::npos);
  EXPECT_EQ(VisibleForeground(term_, FindRow(term_, "Printer not ON"))[0], 'f');
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForRow(22, "R1 = "));

  // A second printer fault behaves like the first.
  ASSERT_TRUE(Calculate(term_, "1", "1", "1"));
  ASSERT_TRUE(PrintAndFail());
  EXPECT_EQ(FindRow(term_, "Printer not ON or not connected"), 23);
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForRow(22, "R1 = "));
  term_.Send(keys::kEnter);
  EXPECT_EQ(term_.WaitForExit(), Exited(0));
}

TEST_F(PrinterTest, OutOfPaperInTheMiddleKeepsWhatWasPrinted) {
  ASSERT_TRUE(Start("paper_out", 30));
  ASSERT_TRUE(Calculate(term_, "1", "1", "1"));
  ASSERT_TRUE(PrintAndFail());
  EXPECT_EQ(Printed(), "Astavoltrix 0.9 Results\r\n-----");
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForRow(22, "R1 = "));
}

TEST_F(PrinterTest, PrintScreenCopiesTheScreenInTheCodePageOrBeepsAndTheWaitGoesOn) {
  struct Case {
    const char* what;
    std::string mode;
    bool at_result;  // else in the R1 field, with an é typed
    bool printed;
  };
  const Case cases[] = {
      {"in the line editor, a printer ready", "ready", false, true},
      {"at the result prompt, no printer", "absent", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(printed_path_, std::ios::trunc);  // nothing printed yet
    PtyOptions options = Options(c.mode);
    options.answer_kitty_query = true;
    PtyTerminal term;
    ASSERT_TRUE(StartCalculator(term, options));
    if (c.at_result) {
      ASSERT_TRUE(Calculate(term, "1", "1", "1"));
    } else {
      term.Send(keys::Kitty(233));
      ASSERT_TRUE(term.WaitForRow(22, "R1 = \xc3\xa9"));
    }
    ASSERT_TRUE(term.WaitForQuiet());
    std::string shown;
    for (int row = 1; row <= term.rows(); ++row) shown += term.RowTrimmed(row) + "\r\n";
    term.Send("\x1b[57361u");
    if (c.printed) {
      std::string expected = shown;
      expected.replace(expected.find("\xc3\xa9"), 2, "\x82");  // é in the code page
      // The device gets the copy a byte at a time.
      ASSERT_TRUE(term.WaitFor([&] { return Printed().size() >= expected.size(); }));
      EXPECT_EQ(Printed(), expected);
      EXPECT_EQ(term.bell_count(), 0);
    } else {
      ASSERT_TRUE(term.WaitFor([&] { return term.bell_count() == 1; }));
      EXPECT_EQ(Printed(), "");
    }
    // Either way the screen stays: in the line editor, and at the result
    // prompt, whose wait goes on after a copy that failed.
    ASSERT_TRUE(term.WaitForQuiet());
    std::string now;
    for (int row = 1; row <= term.rows(); ++row) now += term.RowTrimmed(row) + "\r\n";
    EXPECT_EQ(now, shown);
    if (c.at_result) {
      // Enter answers the prompt still waiting (were it the R1 field's, the
      // program would end).
      const std::size_t seen = term.output().size();
      term.Send("\r");
      ASSERT_TRUE(
          term.WaitFor([&] { return term.output().size() > seen && term.RowTrimmed(22) == "R1 ="; },
                       kDefaultTimeout, "a new cycle"));
      EXPECT_EQ(term.bell_count(), 1);
    }
  }
}

}  // namespace
}  // namespace e2e
