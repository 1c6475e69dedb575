// Every signal the platform can end a process with, and the resources that
// run out under a hostile caller: the terminal is always given back, and
// the caller learns how the program ended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The bound the program has to end in, from the signal on (its own
// patience for a terminal is well below); the rest is for a busy machine.
constexpr milliseconds kEndsWithin{1000};

// The signals of this platform whose default action is other than to end
// the process: those that stop it, those ignored, the continue.
constexpr std::array kNotEnding = {SIGSTOP, SIGTSTP, SIGTTIN,  SIGTTOU,
                                   SIGCHLD, SIGURG,  SIGWINCH, SIGCONT};

// Every other signal the platform defines ends the process: the standard
// ones and the real-time ones, but SIGKILL, after which nothing can give
// the terminal back. The numbers between the two ranges are the C
// library's own.
std::vector<int> EndingSignals() {
  std::vector<int> ending;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sig == SIGKILL || (sig > SIGSYS && sig < SIGRTMIN)) continue;
    if (std::find(kNotEnding.begin(), kNotEnding.end(), sig) != kNotEnding.end()) continue;
    ending.push_back(sig);
  }
  return ending;
}

std::string SignalName(int sig) {
  if (sig >= SIGRTMIN) return "RTMIN_plus_" + std::to_string(sig - SIGRTMIN);
  return sigabbrev_np(sig);
}

void ExpectGivenBack(const PtyTerminal& term, bool kitty = true) {
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  EXPECT_TRUE(term.Cursor().visible);
  if (kitty) {
    EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
    EXPECT_EQ(term.kitty_flags(), 0);
  }
}

// A directory of the test's own, removed at the end.
class TestDirectory {
 public:
  TestDirectory() { created_ = mkdtemp(path_) != nullptr; }
  ~TestDirectory() {
    if (!created_) return;
    unlink(File("status").c_str());
    rmdir(path_);
  }
  bool created() const { return created_; }
  std::string File(const std::string& name) const { return std::string(path_) + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  char path_[40] = "/tmp/astavoltrix-signal-XXXXXX";
  bool created_ = false;
};

// The program as a command that a shell runs and waits for.
std::string ProgramAsCommand() {
  std::string command;
  for (const std::string& word : ProgramCommand()) command += " '" + word + "'";
  return command;
}

// ---------------------------------------------------------------------------

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, GivesTheTerminalBackAndEndsByTheSameSignal) {
  const int sig = GetParam();
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = true;
  ASSERT_TRUE(StartCalculator(term, options));
  ASSERT_EQ(term.kitty_flags_stack_depth(), 1);
  term.Signal(sig);
  // A key typed right behind it, which would end the program normally,
  // does not get ahead of it.
  term.Send("0\r");
  const auto status = term.WaitForExit(kEndsWithin);
  ASSERT_TRUE(status.has_value()) << "still running " << kEndsWithin.count() << " ms after it";
  EXPECT_EQ(*status, Killed(sig));
  ExpectGivenBack(term);
  // The shell's words about the signal go on a line of their own.
  EXPECT_EQ(term.Cursor().column, 1) << term.ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, EndingSignalTest, ::testing::ValuesIn(EndingSignals()),
                         [](const auto& info) { return SignalName(info.param); });

// Whether the process leaves sig ignored, as the kernel tells.
bool Ignores(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    }
  }
  return false;
}

// A signal ignored at start, as nohup and shells arrange, stays ignored,
// whichever it is.
TEST(IgnoredAtStartTest, EndingSignalsIgnoredAtStartStayIgnored) {
  for (const int sig : {SIGUSR1, SIGALRM, SIGTERM, SIGRTMIN}) {
    SCOPED_TRACE(SignalName(sig));
    PtyTerminal term;
    PtyOptions options;
    options.argv = {"/bin/sh", "-c",
                    "trap '' " + std::to_string(sig) + "; " + ProgramShellCommand()};
    ASSERT_TRUE(StartCalculator(term, options));
    EXPECT_TRUE(Ignores(term.pid(), sig));
    term.Signal(sig);
    term.Send("0\r");  // R1 = 0 ends the program
    EXPECT_EQ(term.WaitForExit(), Exited(0));
    ExpectGivenBack(term);
  }
}

// The output in a pipe whose reader has gone: the next write ends the
// program by SIGPIPE, as for any program in a pipe, and the terminal its
// keys come from is given back first.
TEST(ClosedPipeTest, KeysTypedAfterTheReaderHasGoneLeaveTheTerminalAsFound) {
  TestDirectory directory;
  ASSERT_TRUE(directory.created());
  PtyTerminal term;
  PtyOptions options;
  // The reader closes the pipe altogether before it says so.
  options.argv = {"/bin/sh", "-c",
                  "{" + ProgramAsCommand() + "; echo $? >" + directory.File("status") +
                      "; } | { head -c 10 >/dev/null; exec <&-; echo reader gone; }"};
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForText("reader gone"));
  term.Send("1\r");
  EXPECT_EQ(term.WaitForExit(), Exited(0));  // the shell's: the reader's
  EXPECT_EQ(directory.Read("status"), "141\n");
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
}

// Few descriptors to open: the signal pipe is made before anything else
// takes them; with too few for it the program says so and leaves the
// terminal alone.
struct FewDescriptors {
  const char* name;
  int limit;
  int sig;  // 0: the program refuses to start
};

const FewDescriptors kFewDescriptors[] = {
    {"five, SIGTERM", 5, SIGTERM},
    {"five, SIGSEGV", 5, SIGSEGV},
    {"five, SIGTSTP", 5, SIGTSTP},
    {"four", 4, 0},
};

// A sanitized program's checks of memory open descriptors of their own (a
// pipe, among others), which a program that runs needs room for.
const int kSanitizerDescriptors = ProgramSanitized() ? 3 : 0;

class FewDescriptorsTest : public ::testing::TestWithParam<FewDescriptors> {};

TEST_P(FewDescriptorsTest, SignalsAreWatchedOrTheProgramDoesNotStart) {
  const FewDescriptors& few = GetParam();
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = true;
  options.argv = {"/bin/sh", "-c",
                  "ulimit -n " +
                      std::to_string(few.limit + (few.sig != 0 ? kSanitizerDescriptors : 0)) +
                      "; " + ProgramShellCommand()};
  if (few.sig == 0) {
    ASSERT_TRUE(term.Start(options));
    EXPECT_EQ(term.WaitForExit(), Exited(1));
    EXPECT_EQ(term.RowTrimmed(1), "astavoltrix: cannot watch for signals: Too many open files");
    EXPECT_EQ(term.RowTrimmed(2), "");
    EXPECT_EQ(term.kitty_queries(), 0);  // nothing asked of the terminal
    ExpectGivenBack(term);
    return;
  }
  ASSERT_TRUE(StartCalculator(term, options));
  term.Signal(few.sig);
  if (few.sig == SIGTSTP) {
    ASSERT_TRUE(term.WaitForStopped(kEndsWithin));
    term.Pump(milliseconds{50});
    ExpectGivenBack(term);
    term.Signal(SIGCONT);
    ASSERT_TRUE(term.WaitForContinued());
    ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode(); }));
    term.Signal(SIGTERM);
    EXPECT_EQ(term.WaitForExit(kEndsWithin), Killed(SIGTERM));
  } else {
    EXPECT_EQ(term.WaitForExit(kEndsWithin), Killed(few.sig));
  }
  ExpectGivenBack(term);
}

INSTANTIATE_TEST_SUITE_P(Limits, FewDescriptorsTest, ::testing::ValuesIn(kFewDescriptors),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](unsigned char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// The terminal's output stopped by flow control (as an XOFF typed ahead
// stops it) when the suspend key comes: the program gives up on the bytes
// the terminal does not take, gives the settings back and stops as a job,
// within its bound.
TEST(StoppedOutputTest, SuspendKeyStopsTheProgramWithinItsBound) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  ASSERT_TRUE(term.WaitForQuiet());
  const int slave = open(term.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  term.Send(keys::Ctrl('z'));
  const auto stopped = term.WaitForStopped(kEndsWithin);
  tcflow(slave, TCOON);
  close(slave);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitForContinued());
  ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode() && term.RowTrimmed(22) == "R1 = 12"; }));
  term.Send("\r");
  ASSERT_TRUE(term.WaitForRow(23, "R2 = "));
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitForExit(kEndsWithin), Killed(SIGTERM));
  ExpectGivenBack(term, /*kitty=*/false);
}

// The output in a file, the typing shown on the keys' terminal, whose
// output is stopped: the echo waits for it, but an ending signal ends the
// program from that wait, within its bound.
TEST(StoppedOutputTest, EchoWaitingForTheKeysTerminalDoesNotHoldUpAnEndingSignal) {
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " >/dev/null"};
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForText("R1 ="));
  ASSERT_TRUE(term.WaitForQuiet());
  const int slave = open(term.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  term.Send("12");
  term.Pump(milliseconds{50});
  // Read by the program, whose echo of them now waits.
  ASSERT_TRUE(term.WaitFor([&] {
    int unread = 0;
    return ioctl(slave, FIONREAD, &unread) == 0 && unread == 0;
  }));
  term.Signal(SIGTERM);
  const auto status = term.WaitForExit(kEndsWithin);
  tcflow(slave, TCOON);
  close(slave);
  EXPECT_EQ(status, Killed(SIGTERM));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
}

}  // namespace
}  // namespace e2e
