// The printed report through the real program and its Linux printer device,
// with a stand-in for the printer's device node preloaded.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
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

// Another terminal, named as the printer: the test holds its master side,
// which reads what is printed, and an open descriptor of its own on it, as
// the user of that terminal would.
class OtherTerminal {
 public:
  OtherTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = ::ptsname(master_);
    user_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
  ~OtherTerminal() {
    if (user_ >= 0) ::close(user_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return user_ >= 0; }
  const std::string& path() const { return path_; }
  termios Settings() const {
    termios now{};
    ::tcgetattr(user_, &now);
    return now;
  }
  bool Raw() const { return (Settings().c_lflag & ICANON) == 0; }
  // Its output stopped, as by XOFF: a printer on it takes no byte.
  bool Stop() { return ::tcflow(user_, TCOOFF) == 0; }
  // What was printed on it, once `size` bytes have come (or the time is
  // up): the terminal passes them on in its own time.
  std::string Read(std::size_t size) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + kDefaultTimeout;
    while (got.size() < size) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd ready{master_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) break;
      char buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  int user_ = -1;
  std::string path_;
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A terminal named as the printer is made raw for the printout and left as
// it was found however the program ends: after the report, or by a signal
// (a crash included) while the printer takes nothing.
TEST_F(PrinterTest, ATerminalAsThePrinterIsLeftAsItWasFound) {
  struct Case {
    const char* what;
    const char* variable;  // which names the terminal
    int sig;               // 0: the report, then the end
    ExitStatus status;
  };
  const Case cases[] = {
      {"the report, then the end", "PRINTER", 0, Exited(0)},
      {"named by LPDEST, the report, then the end", "LPDEST", 0, Exited(0)},
      {"SIGTERM while it takes nothing", "PRINTER", SIGTERM, Killed(SIGTERM)},
      {"SIGHUP while it takes nothing", "PRINTER", SIGHUP, Killed(SIGHUP)},
      {"SIGINT while it takes nothing", "PRINTER", SIGINT, Killed(SIGINT)},
      {"a crash while it takes nothing", "PRINTER", SIGSEGV, Killed(SIGSEGV)},
  };
  // A crash leaves no core behind.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OtherTerminal other;
    ASSERT_TRUE(other.ok());
    const termios found = other.Settings();
    ASSERT_FALSE(other.Raw());
    PtyOptions options;
    options.env[c.variable] = other.path();
    options.env["CUPS_SERVER"] = "/nonexistent/astavoltrix-test.sock";
    PtyTerminal term;
    ASSERT_TRUE(StartCalculator(term, options));
    ASSERT_TRUE(Calculate(term, "4.7", "47", "10"));
    if (c.sig == 0) {
      term.Send("p");
      ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
      const std::string report(testing_support::kReportFor4_7_47_10);
      EXPECT_EQ(other.Read(report.size()), report);
      term.Send(keys::kEnter);  // an empty R1 ends the program
    } else {
      ASSERT_TRUE(other.Stop());
      term.Send("p");
      // Raw: the device has it open and waits for it to take a byte.
      ASSERT_TRUE(term.WaitFor([&] { return other.Raw(); }, kDefaultTimeout, "the printer open"));
      term.Signal(c.sig);
    }
    EXPECT_EQ(term.WaitForExit(), c.status);
    EXPECT_TRUE(SameSettings(other.Settings(), found));
  }
}

}  // namespace
}  // namespace e2e
