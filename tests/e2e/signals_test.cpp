// Signals at unusual moments, and descriptors that are not what a program
// usually gets: the program ends promptly, as the signal would end it, and
// leaves the terminal as it found it; a stop gives the terminal back and a
// continue takes it again, once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// The bound the program has to end in, from the signal on. Ending takes a
// few milliseconds; this leaves the rest for a busy machine.
constexpr milliseconds kEndsWithin{1000};

// The program run by sh, which sets up what it inherits (`trap '' HUP`,
// `2>&-`) and then becomes the program: the same process, so the signals
// reach it.
std::vector<std::string> ThroughShell(const std::string& before, const std::string& redirections) {
  return {"/bin/sh", "-c", before + ProgramShellCommand() + " " + redirections};
}

std::string Name(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The cursor and the keyboard protocol as they were before the program.
void ExpectCursorAndKittyAsFound(const PtyTerminal& term, const CursorState& found) {
  const CursorState left = term.Cursor();
  EXPECT_TRUE(left.visible);
  EXPECT_EQ(left.shape, found.shape);
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
  EXPECT_EQ(term.kitty_flags(), 0);
}

// ---------------------------------------------------------------------------
// The moment x the signal x the descriptors at start.

enum class Moment { kAtPrompt, kOutputBlocked, kPrinting, kStopped };

const char* MomentName(Moment moment) {
  switch (moment) {
    case Moment::kAtPrompt:
      return "at a prompt";
    case Moment::kOutputBlocked:
      return "while output is blocked";
    case Moment::kPrinting:
      return "while printing";
    case Moment::kStopped:
      return "while stopped";
  }
  return "";
}

const Moment kMoments[] = {Moment::kAtPrompt, Moment::kOutputBlocked, Moment::kPrinting,
                           Moment::kStopped};
const int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV};
struct Descriptors {
  const char* name;
  const char* redirections;
};
const Descriptors kDescriptors[] = {{"0 to 2 the terminal", ""}, {"no error output", "2>&-"}};

class SignalMomentTest : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(SignalMomentTest, EndsPromptlyAsTheSignalWouldAndRestoresTheTerminal) {
  const Moment moment = kMoments[std::get<0>(GetParam())];
  const int sig = kEndingSignals[std::get<1>(GetParam())];
  const Descriptors& descriptors = kDescriptors[std::get<2>(GetParam())];
  SCOPED_TRACE(std::string(strsignal(sig)) + " " + MomentName(moment) + ", " + descriptors.name);
  PtyTerminal term;
  const CursorState found = term.Cursor();
  PtyOptions options;
  options.answer_kitty_query = true;
  options.argv = ThroughShell("", descriptors.redirections);
  if (moment == Moment::kPrinting) {
    // A printer that takes nothing: the device waits for it.
    options.env["LD_PRELOAD"] = FAKE_PRINTER_LIBRARY;
    options.env["FAKE_PRINTER_MODE"] = "busy";
    options.env["CUPS_SERVER"] = "/nonexistent/astavoltrix-test.sock";
  }
  ASSERT_TRUE(StartCalculator(term, options));
  ASSERT_EQ(term.kitty_flags_stack_depth(), 1);

  int slave = -1;
  switch (moment) {
    case Moment::kAtPrompt:
      break;
    case Moment::kOutputBlocked:
      // The terminal takes no more output (as after XOFF): the echo of the
      // next keys waits in a write.
      slave = open(term.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(slave, 0);
      ASSERT_EQ(tcflow(slave, TCOOFF), 0);
      term.Send("12345");
      term.Pump(milliseconds{100});
      break;
    case Moment::kPrinting:
      ASSERT_TRUE(Calculate(term, "1", "1", "1"));
      term.Send("p");
      term.Pump(milliseconds{300});
      break;
    case Moment::kStopped:
      term.Signal(SIGTSTP);
      ASSERT_TRUE(term.WaitForStopped());
      break;
  }
  ASSERT_FALSE(term.exit_status().has_value());
  term.Signal(sig);
  // A shell's kill continues a stopped job after the signal.
  if (moment == Moment::kStopped) term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitFor([&] { return term.exit_status().has_value(); }, kEndsWithin, "the end"))
      << "still running " << kEndsWithin.count() << " ms after the signal";
  // A terminal that reads again only after the end still gets the bytes
  // that give it back.
  if (slave >= 0) {
    tcflow(slave, TCOON);
    close(slave);
  }
  EXPECT_EQ(term.WaitForExit(), Killed(sig));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  ExpectCursorAndKittyAsFound(term, found);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMoment, SignalMomentTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kMoments))),
                       ::testing::Range(0, static_cast<int>(std::size(kEndingSignals))),
                       ::testing::Range(0, static_cast<int>(std::size(kDescriptors)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
      return Name(std::string(MomentName(kMoments[std::get<0>(info.param)])) + "_" +
                  sigabbrev_np(kEndingSignals[std::get<1>(info.param)]) + "_" +
                  kDescriptors[std::get<2>(info.param)].name);
    });

// A terminal that takes output again soon after the signal still gets the
// bytes that give it back.
TEST(BlockedOutputTest, TerminalThatReadsAgainSoonIsRestoredWhole) {
  PtyTerminal term;
  const CursorState found = term.Cursor();
  PtyOptions options;
  options.answer_kitty_query = true;
  ASSERT_TRUE(StartCalculator(term, options));
  const int slave = open(term.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  term.Send("12345");
  term.Pump(milliseconds{100});
  term.Signal(SIGTERM);
  term.Pump(milliseconds{50});
  tcflow(slave, TCOON);
  close(slave);
  EXPECT_EQ(term.WaitForExit(kEndsWithin), Killed(SIGTERM));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  ExpectCursorAndKittyAsFound(term, found);
}

// ---------------------------------------------------------------------------
// Standard descriptors closed at start: the program reads the end of its
// input, and none of its own descriptors is taken for one of them.

struct ClosedAtStart {
  const char* name;
  const char* redirections;
};

const ClosedAtStart kClosedAtStart[] = {
    {"no input", "<&-"},
    {"no input and no output", "<&- >&-"},
    {"no input and no error output", "<&- 2>&-"},
};

class ClosedDescriptorTest : public ::testing::TestWithParam<ClosedAtStart> {};

TEST_P(ClosedDescriptorTest, InputEndsAtOnceAndTheTerminalIsAsFound) {
  const ClosedAtStart& closed = GetParam();
  PtyTerminal term;
  const CursorState found = term.Cursor();
  PtyOptions options;
  options.answer_kitty_query = true;
  options.argv = ThroughShell("", closed.redirections);
  ASSERT_TRUE(term.Start(options));
  // The end of the input at the first prompt is a run-time error.
  EXPECT_EQ(term.WaitForExit(), Exited(1));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  ExpectCursorAndKittyAsFound(term, found);
}

INSTANTIATE_TEST_SUITE_P(Closed, ClosedDescriptorTest, ::testing::ValuesIn(kClosedAtStart),
                         [](const auto& info) { return Name(info.param.name); });

// ---------------------------------------------------------------------------
// A signal ignored at start, as nohup and shells arrange, stays ignored.

class InheritedIgnoreTest : public ::testing::TestWithParam<int> {};

TEST_P(InheritedIgnoreTest, SignalIgnoredAtStartStaysIgnored) {
  const int sig = GetParam();
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = true;
  options.argv = ThroughShell(std::string("trap '' ") + sigabbrev_np(sig) + "; ", "");
  ASSERT_TRUE(StartCalculator(term, options));
  term.Signal(sig);
  term.Pump(milliseconds{300});
  ASSERT_FALSE(term.exit_status().has_value());
  EXPECT_TRUE(term.InRawMode());
  term.Send("0\r");  // R1 = 0 ends the program
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeptIgnored, InheritedIgnoreTest,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// ---------------------------------------------------------------------------
// Continues the program did not ask for change nothing that stays.

struct Continue {
  const char* name;
  std::function<void(PtyTerminal&)> send;
};

const Continue kContinues[] = {
    {"a continue alone", [](PtyTerminal& t) { t.Signal(SIGCONT); }},
    {"two continues",
     [](PtyTerminal& t) {
       t.Signal(SIGCONT);
       t.Pump(milliseconds{50});
       t.Signal(SIGCONT);
     }},
    {"stopped and continued from outside",
     [](PtyTerminal& t) {
       t.Signal(SIGSTOP);
       ASSERT_TRUE(t.WaitForStopped());
       t.Signal(SIGCONT);
       ASSERT_TRUE(t.WaitForContinued());
     }},
    {"a stop, then two continues",
     [](PtyTerminal& t) {
       t.Signal(SIGTSTP);
       ASSERT_TRUE(t.WaitForStopped());
       t.Signal(SIGCONT);
       ASSERT_TRUE(t.WaitForContinued());
       t.Pump(milliseconds{50});
       t.Signal(SIGCONT);
     }},
};

class ContinueTest : public ::testing::TestWithParam<Continue> {};

TEST_P(ContinueTest, TerminalIsTakenOnceAndGivenBackAsFound) {
  PtyTerminal term;
  const CursorState found = term.Cursor();
  PtyOptions options;
  options.answer_kitty_query = true;
  ASSERT_TRUE(StartCalculator(term, options));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  ASSERT_TRUE(term.WaitForQuiet());
  const ScreenSnapshot before = Snapshot(term);
  GetParam().send(term);
  ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode() && Snapshot(term) == before; }));
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.kitty_flags_stack_depth(), 1);
  term.Send("\r");
  ASSERT_TRUE(term.WaitForRow(23, "R2 = "));
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitForExit(), Killed(SIGTERM));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  ExpectCursorAndKittyAsFound(term, found);
}

INSTANTIATE_TEST_SUITE_P(Continues, ContinueTest, ::testing::ValuesIn(kContinues),
                         [](const auto& info) { return Name(info.param.name); });

// ---------------------------------------------------------------------------
// The terminal's suspend character suspends the program as job control
// does, and never reaches the line; so does every stop signal another
// process sends. In an orphaned process group, where the kernel discards
// the stop, the program takes the terminal again at once.

struct Suspend {
  const char* name;
  bool kitty;
  const char* before;  // shell commands before the program
  std::string key;     // empty: the signal is sent instead
  int signal = 0;
};

const Suspend kSuspends[] = {
    {"Ctrl+Z", false, "", keys::Ctrl('z')},
    {"Ctrl+Z with the kitty protocol", true, "", keys::Kitty('z', 5)},
    {"Ctrl+Y as the suspend character", false, "stty susp '^Y'; ", keys::Ctrl('y')},
    {"SIGTSTP", true, "", "", SIGTSTP},
    {"SIGTTIN", true, "", "", SIGTTIN},
    {"SIGTTOU", true, "", "", SIGTTOU},
};

class SuspendTest : public ::testing::TestWithParam<Suspend> {
 protected:
  void Start(bool orphaned) {
    const Suspend& suspend = GetParam();
    PtyOptions options;
    options.answer_kitty_query = suspend.kitty;
    options.orphaned_group = orphaned;
    options.argv = ThroughShell(suspend.before, "");
    ASSERT_TRUE(StartCalculator(term_, options));
    term_.Send("12");
    ASSERT_TRUE(term_.WaitForRow(22, "R1 = 12"));
    ASSERT_TRUE(term_.WaitForQuiet());
    before_ = Snapshot(term_);
    kitty_depth_ = term_.kitty_flags_stack_depth();
    // The settings the program found, which sh may have changed.
    found_ = term_.InitialTermiosSnapshot();
  }
  void Press() {
    if (GetParam().key.empty()) {
      term_.Signal(GetParam().signal);
    } else {
      term_.Send(GetParam().key);
    }
  }
  // The program goes on where it was: the line is as it was, Enter takes
  // it, and the terminal is given back as found at the end.
  void ExpectItGoesOn() {
    ASSERT_TRUE(term_.WaitFor([&] { return term_.InRawMode() && Snapshot(term_) == before_; }));
    ASSERT_TRUE(term_.WaitForQuiet());
    EXPECT_EQ(term_.kitty_flags_stack_depth(), kitty_depth_);
    EXPECT_EQ(term_.RowTrimmed(22), "R1 = 12");
    term_.Send("\r");
    ASSERT_TRUE(term_.WaitForRow(23, "R2 = "));
    term_.Signal(SIGTERM);
    EXPECT_EQ(term_.WaitForExit(), Killed(SIGTERM));
    EXPECT_EQ(term_.kitty_flags_stack_depth(), 0);
    EXPECT_TRUE(term_.Cursor().visible);
  }

  PtyTerminal term_;
  ScreenSnapshot before_;
  int kitty_depth_ = 0;
  std::string found_;
};

TEST_P(SuspendTest, StopsAsAJobAndTakesTheTerminalAgainOnContinue) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Press();
  ASSERT_TRUE(term_.WaitForStopped());
  term_.Pump(milliseconds{50});
  const std::string stopped = term_.TermiosSnapshot();
  EXPECT_FALSE(term_.InRawMode());
  EXPECT_TRUE(term_.Cursor().visible);
  EXPECT_EQ(term_.kitty_flags_stack_depth(), 0);
  term_.Inject("\x1b[2J\x1b[Hshell was here");
  term_.Signal(SIGCONT);  // fg
  ASSERT_TRUE(term_.WaitForContinued());
  ASSERT_NO_FATAL_FAILURE(ExpectItGoesOn());
  // As found while stopped and at the end alike.
  EXPECT_EQ(term_.TermiosSnapshot(), stopped);
  if (std::string(GetParam().before).empty()) {
    EXPECT_EQ(stopped, found_);
  }
}

TEST_P(SuspendTest, InAnOrphanedGroupTakesTheTerminalAgainAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  const std::size_t offset = term_.output().size();
  Press();
  // The terminal was given back (the cursor shown) and taken again.
  ASSERT_TRUE(term_.WaitFor(
      [&] { return term_.OutputSince(offset).find("\x1b[?25h") != std::string::npos; }, kEndsWithin,
      "the terminal given back"));
  EXPECT_FALSE(term_.stopped());
  ASSERT_NO_FATAL_FAILURE(ExpectItGoesOn());
}

INSTANTIATE_TEST_SUITE_P(SuspendKeys, SuspendTest, ::testing::ValuesIn(kSuspends),
                         [](const auto& info) { return Name(info.param.name); });

// The suspend key stops the program's whole job, as the terminal's own
// suspend character would: a shell that runs the program and waits for it
// (sh -c, a script, make) stops with it, so that the shell whose job it is
// gets the terminal back; its continue, sent to the job, continues both.
// In an orphaned group the kernel discards the stop for all of them, and
// the program takes the terminal again at once.
class SuspendJobTest : public ::testing::TestWithParam<bool> {};

TEST_P(SuspendJobTest, SuspendKeyStopsTheShellThatWaitsForTheProgram) {
  const bool orphaned = GetParam();
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = true;
  options.orphaned_group = orphaned;
  // Not exec'd: the shell stays, waiting, in the program's process group.
  std::string program;
  for (const std::string& word : ProgramCommand()) program += " '" + word + "'";
  options.argv = {"/bin/sh", "-c", program + "; echo status $?"};
  ASSERT_TRUE(StartCalculator(term, options));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  ASSERT_TRUE(term.WaitForQuiet());
  const ScreenSnapshot before = Snapshot(term);
  const std::size_t offset = term.output().size();
  term.Send(keys::Kitty('z', 5));
  if (orphaned) {
    ASSERT_TRUE(term.WaitFor(
        [&] { return term.OutputSince(offset).find("\x1b[?25h") != std::string::npos; },
        kEndsWithin, "the terminal given back"));
    EXPECT_FALSE(term.stopped());
  } else {
    // The shell is the job's first process, whose stop the harness sees.
    ASSERT_TRUE(term.WaitForStopped(kEndsWithin));
    ASSERT_TRUE(term.WaitFor([&] { return term.kitty_flags_stack_depth() == 0; }));
    EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
    EXPECT_TRUE(term.Cursor().visible);
    term.Inject("\x1b[2J\x1b[Hshell was here");
    kill(-term.pid(), SIGCONT);  // fg
    ASSERT_TRUE(term.WaitForContinued());
  }
  // Taken again: the screen as it was, the keyboard protocol pushed again.
  ASSERT_TRUE(term.WaitFor([&] {
    return term.InRawMode() && Snapshot(term) == before && term.kitty_flags_stack_depth() == 1;
  }));
  // R1 = 0 ends the program; then the shell goes on.
  term.Send(std::string(keys::kBackspace) + keys::kBackspace + "0\r");
  ASSERT_TRUE(term.WaitForText("status 0"));
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.RunStty(), term.InitialTermiosSnapshot());
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Groups, SuspendJobTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "OrphanedGroup" : "JobOfItsOwn");
});

}  // namespace
}  // namespace e2e
