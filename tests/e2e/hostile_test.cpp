// A terminal that does not play along: keys that trickle in byte by byte,
// windows resized in a storm, stops in the middle of a key, and a terminal
// that vanishes while the program waits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program settles a lone Esc, or Esc and one byte, some 9 ms after its
// last byte: there a pause decides what the key is, so those bytes go in one
// write, as every terminal sends them. Past them a key can be nothing else
// and its rest is waited for up to a second, so every other byte goes on its
// own, this far apart, however late a busy machine lets it through.
constexpr milliseconds kByteGap{2};

// The bytes of a key up to where nothing but its rest can follow: Esc with
// an introducer ([ or O) and the byte after it, Esc with one other byte.
std::size_t UnmistakableAfter(const std::string& key) {
  if (key.size() < 2 || key[0] != '\x1b') return 1;
  return std::min(key.size(), key[1] == '[' || key[1] == 'O' ? std::size_t{3} : std::size_t{2});
}

// Writes the keys a byte at a time, `kByteGap` apart, showing the output in
// between.
void SendSlowly(PtyTerminal& term, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const std::size_t head = UnmistakableAfter(key);
    term.Send(key.substr(0, head));
    term.Pump(kByteGap);
    for (std::size_t i = head; i < key.size(); ++i) {
      term.Send(key.substr(i, 1));
      term.Pump(kByteGap);
    }
  }
}

std::string Join(const std::vector<std::string>& keys) {
  std::string bytes;
  for (const std::string& key : keys) bytes += key;
  return bytes;
}

// What a session leaves on the screen as the eye sees it: the text, the
// colours of what is drawn and of every background, blinking, the cursor.
// (The foreground of a blank cell shows nowhere, so it does not count.)
struct Outcome {
  std::vector<std::string> text;
  std::vector<std::string> looks;  // per cell: foreground (or "------"), background, blink
  CursorState cursor;
  int bells = 0;
};

std::string Hex(const Rgb& rgb) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
    hex += kDigits[part >> 4];
    hex += kDigits[part & 15];
  }
  return hex;
}

Outcome OutcomeOf(const PtyTerminal& term) {
  Outcome outcome;
  for (int row = 1; row <= term.rows(); ++row) {
    outcome.text.push_back(term.Row(row));
    std::string looks;
    for (int column = 1; column <= term.columns(); ++column) {
      const Cell cell = term.Cell(row, column);
      const bool blank = cell.text == " " || cell.text.empty();
      looks += (blank && !cell.reverse && !cell.underline) ? "------" : Hex(cell.fg.rgb);
      looks += Hex(cell.bg.rgb);
      looks += cell.blink ? '*' : '.';
      looks += cell.reverse ? 'r' : '.';
      looks += ' ';
    }
    outcome.looks.push_back(looks);
  }
  outcome.cursor = term.Cursor();
  outcome.bells = term.bell_count();
  return outcome;
}

// Names every row and property that differs.
::testing::AssertionResult SameOutcome(const Outcome& got, const Outcome& want) {
  std::ostringstream differences;
  if (got.text.size() != want.text.size()) {
    differences << "rows " << got.text.size() << " instead of " << want.text.size() << "\n";
  }
  for (std::size_t row = 0; row < std::min(got.text.size(), want.text.size()); ++row) {
    if (got.text[row] != want.text[row]) {
      differences << "row " << row + 1 << " shows\n  \"" << got.text[row] << "\"\ninstead of\n  \""
                  << want.text[row] << "\"\n";
    } else if (got.looks[row] != want.looks[row]) {
      differences << "row " << row + 1 << " \"" << got.text[row]
                  << "\" differs in colour at column";
      for (std::size_t cell = 0; cell * 16 < got.looks[row].size(); ++cell) {
        if (got.looks[row].compare(cell * 16, 16, want.looks[row], cell * 16, 16) != 0) {
          differences << ' ' << cell + 1 << " (" << got.looks[row].substr(cell * 16, 15)
                      << " instead of " << want.looks[row].substr(cell * 16, 15) << ")";
        }
      }
      differences << "\n";
    }
  }
  const CursorState& a = got.cursor;
  const CursorState& b = want.cursor;
  // The shape of a hidden cursor shows nowhere either.
  if (a.row != b.row || a.column != b.column || a.visible != b.visible ||
      (a.visible && a.shape != b.shape)) {
    differences << "cursor at " << a.row << "," << a.column << (a.visible ? " shown" : " hidden")
                << " shape " << static_cast<int>(a.shape) << " instead of " << b.row << ","
                << b.column << (b.visible ? " shown" : " hidden") << " shape "
                << static_cast<int>(b.shape) << "\n";
  }
  if (got.bells != want.bells) {
    differences << got.bells << " bells instead of " << want.bells << "\n";
  }
  if (differences.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences.str();
}

// ---------------------------------------------------------------------------
// Slow input: the same keys, all in one write or one byte at a time.

struct KeyScript {
  const char* name;
  bool kitty;
  std::vector<std::string> keys;
};

const KeyScript kScripts[] = {
    {"editing keys in the field",
     false,
     {"1", "2", "3", keys::kLeft, keys::kLeft, keys::kDelete, keys::kHome, "9", keys::kEnd,
      keys::kInsert, keys::kLeft, "7", keys::kRight, keys::kInsert, "5"}},
    {"a whole calculation",
     false,
     {"1", "5", keys::kHome, "2", keys::kEnd, keys::kEnter, "1", "0", keys::kBackspace,
      keys::kEnter, "0", ".", "1", keys::kHome, keys::kDelete, keys::kEnd, keys::kEnter}},
    {"word moves, function keys, Alt and keys that beep",
     false,
     {"1", "2", " ", "3", "4", keys::kCtrlLeft, "9", keys::kCtrlRight, keys::Function(1),
      keys::Function(5), keys::kPageUp, keys::kUp, keys::Alt('x'), keys::kCtrlEnd, "8"}},
    {"characters of several bytes and broken ones",
     false,
     {"1", "\xc3\xa9", "\xe2\x96\x91", "\xc3", "x", "\xf0\x9f\x98\x80", keys::kLeft, "\xc3\xbc",
      keys::kHome, "\xe2\x82\xac", "2"}},
    {"kitty keys with releases and text",
     true,
     {"\x1b[49;;49u", "\x1b[49;1:3u",  "\x1b[50;;50u",  "\x1b[50;1:3u",  keys::kLeft,
      "\x1b[1;1:3D",  "\x1b[51;;51u",  keys::kHome,     keys::kDelete,   "\x1b[3;1:3~",
      keys::kEnd,     keys::Kitty(13), "\x1b[13;1:3u",  "\x1b[52;;52u",  keys::Kitty(27),
      "\x1b[27;1:3u", "\x1b[54;;54u",  "\x1b[57441;2u", "\x1b[55;2;38u", "\x1b[57441;1:3u"}},
};

class SlowInputTest : public ::testing::TestWithParam<int> {};

TEST_P(SlowInputTest, ByteByByteGivesTheSameSessionAsOneWrite) {
  const KeyScript& script = kScripts[GetParam()];
  SCOPED_TRACE(script.name);
  PtyOptions options;
  options.answer_kitty_query = script.kitty;

  PtyTerminal fast;
  ASSERT_TRUE(StartCalculator(fast, options));
  fast.Send(Join(script.keys));
  ASSERT_TRUE(fast.WaitForQuiet());
  const Outcome expected = OutcomeOf(fast);

  PtyTerminal slow;
  ASSERT_TRUE(StartCalculator(slow, options));
  SendSlowly(slow, script.keys);
  ASSERT_TRUE(slow.WaitForQuiet());
  EXPECT_TRUE(SameOutcome(OutcomeOf(slow), expected)) << slow.ScreenDump();
  EXPECT_EQ(slow.kitty_flags_stack_depth(), script.kitty ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(KeyScripts, SlowInputTest,
                         ::testing::Range(0, static_cast<int>(std::size(kScripts))));

// ---------------------------------------------------------------------------
// Resize storms: whatever sizes the terminal went through, once it settles
// it shows what a calm session with the same keys shows.

struct Storm {
  const char* name;
  std::vector<std::pair<int, int>> sizes;  // rows, columns; the last one stays
};

const Storm kStorms[] = {
    {"ending at 80 x 25", {{24, 80},  {25, 79}, {20, 60}, {25, 80}, {30, 100}, {10, 20}, {25, 80},
                           {50, 200}, {25, 81}, {26, 80}, {1, 1},   {25, 80},  {24, 79}, {40, 120},
                           {25, 80},  {5, 80},  {25, 5},  {60, 60}, {25, 80},  {25, 80}}},
    {"ending larger, at 100 x 30",
     {{30, 100}, {24, 80},  {10, 40},  {30, 100}, {25, 80},  {20, 60}, {50, 200},
      {30, 99},  {29, 100}, {25, 80},  {2, 2},    {30, 100}, {24, 79}, {31, 101},
      {25, 80},  {80, 25},  {30, 100}, {12, 90},  {90, 12},  {30, 100}}},
    {"ending too small, at 60 x 20",
     {{20, 60},
      {25, 80},
      {24, 80},
      {30, 100},
      {25, 79},
      {25, 80},
      {3, 3},
      {20, 60},
      {25, 80},
      {20, 60},
      {40, 150},
      {25, 80},
      {19, 59},
      {25, 80},
      {20, 60}}},
};

class ResizeStormTest : public ::testing::TestWithParam<int> {};

TEST_P(ResizeStormTest, SettledTerminalShowsTheModel) {
  const Storm& storm = kStorms[GetParam()];
  SCOPED_TRACE(storm.name);
  // Typed between the resizes: R1 done, R2 edited and left open.
  const std::vector<std::string> keys = {"1", "2",         keys::kLeft,   "3", keys::kEnter, "4",
                                         "5", keys::kHome, keys::kInsert, "6", keys::kEnd,   "7"};
  const auto [final_rows, final_columns] = storm.sizes.back();

  PtyTerminal calm;
  PtyOptions options;
  options.rows = final_rows;
  options.columns = final_columns;
  const bool fits = final_rows >= 24 && final_columns >= 80;
  if (fits) {
    ASSERT_TRUE(StartCalculator(calm, options));
  } else {
    ASSERT_TRUE(calm.Start(options));
    ASSERT_TRUE(calm.WaitForText("80 x 24"));
  }
  calm.Send(Join(keys));
  if (fits) {
    ASSERT_TRUE(calm.WaitForRow(23, "R2 = 6457"));
  }
  ASSERT_TRUE(calm.WaitForQuiet());
  const Outcome expected = OutcomeOf(calm);

  PtyTerminal stormy;
  ASSERT_TRUE(StartCalculator(stormy));
  std::size_t next_key = 0;
  for (std::size_t i = 0; i < storm.sizes.size(); ++i) {
    stormy.Resize(storm.sizes[i].first, storm.sizes[i].second);
    if (i % 2 == 1 && next_key < keys.size()) stormy.Send(keys[next_key++]);
    stormy.Pump(milliseconds(i % 3));  // sometimes none at all in between
  }
  while (next_key < keys.size()) stormy.Send(keys[next_key++]);
  ASSERT_TRUE(stormy.WaitForQuiet(milliseconds(200)));
  EXPECT_TRUE(SameOutcome(OutcomeOf(stormy), expected)) << stormy.ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(Storms, ResizeStormTest,
                         ::testing::Range(0, static_cast<int>(std::size(kStorms))));

// ---------------------------------------------------------------------------
// A stop between the bytes of a key: the key still counts as that key.

struct SplitStop {
  const char* name;
  bool kitty;
  bool rest_while_stopped;  // else right after the continue
};

class StopInsideAKeyTest : public ::testing::TestWithParam<SplitStop> {};

TEST_P(StopInsideAKeyTest, ArrowSplitByAStopIsStillAnArrow) {
  const SplitStop& split = GetParam();
  SCOPED_TRACE(split.name);
  PtyOptions options;
  options.answer_kitty_query = split.kitty;

  PtyTerminal plain;
  ASSERT_TRUE(StartCalculator(plain, options));
  plain.Send(std::string("12") + keys::kLeft + "3");
  ASSERT_TRUE(plain.WaitForRow(22, "R1 = 13"));
  ASSERT_TRUE(plain.WaitForQuiet());
  const Outcome expected = OutcomeOf(plain);

  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term, options));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  term.Send("\x1b[");  // the first two bytes of Left
  term.Signal(SIGTSTP);
  ASSERT_TRUE(term.WaitForStopped());
  term.Pump(milliseconds(50));  // far beyond the window for the rest
  if (split.rest_while_stopped) term.Send("D");
  term.Signal(SIGCONT);
  if (!split.rest_while_stopped) term.Send("D");
  ASSERT_TRUE(term.WaitForContinued());
  ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode(); }));
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("3");
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_TRUE(SameOutcome(OutcomeOf(term), expected)) << term.ScreenDump();
  EXPECT_EQ(term.kitty_flags_stack_depth(), split.kitty ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Splits, StopInsideAKeyTest,
                         ::testing::Values(SplitStop{"rest typed while stopped", false, true},
                                           SplitStop{"rest right after the continue", false, false},
                                           SplitStop{"kitty, rest typed while stopped", true, true},
                                           SplitStop{"kitty, rest right after the continue", true,
                                                     false}),
                         [](const auto& info) {
                           return std::string(info.param.kitty ? "Kitty" : "Legacy") +
                                  (info.param.rest_while_stopped ? "RestWhileStopped"
                                                                 : "RestAfterContinue");
                         });

// A resize between the bytes of a key: the repaint it brings does not
// break the key either.
// The key is split after its first parameter byte, where it can no longer be
// Alt with a character: its rest may take as long as a busy machine needs.
TEST(ResizeInsideAKeyTest, KeySplitByAResizeIsStillTheKey) {
  PtyTerminal plain;
  ASSERT_TRUE(StartCalculator(plain));
  plain.Send("12\x1b[1;5D3");
  ASSERT_TRUE(plain.WaitForRow(22, "R1 = 32"));  // 3 overwrites the 1
  ASSERT_TRUE(plain.WaitForQuiet());
  const Outcome expected = OutcomeOf(plain);

  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  term.Send("12");
  ASSERT_TRUE(term.WaitForRow(22, "R1 = 12"));
  term.Send("\x1b[1");
  term.Resize(25, 81);
  term.Pump(milliseconds(2));
  term.Resize(25, 80);
  term.Send(";5D");
  ASSERT_TRUE(term.WaitForQuiet());
  term.Send("3");
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_TRUE(SameOutcome(OutcomeOf(term), expected)) << term.ScreenDump();
}

// ---------------------------------------------------------------------------
// The terminal vanishes while the program waits somewhere.

// Processor time the process has used so far (user and system), or -1.
// The process may end and be reaped between the open and the read, which
// then fails with ESRCH: read(2) itself, since a file stream throws there.
long CpuTicks(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0) return -1;
  const std::string stat(buffer, static_cast<std::size_t>(n));
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  long utime = -1;
  long stime = -1;
  // After the name: state is field 3, utime 14, stime 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stol(field);
    if (number == 15) stime = std::stol(field);
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

struct WaitingPlace {
  const char* name;
  bool kitty;
  int rows = 25;
  int columns = 80;
  // Brings the program to the place; the program waits there afterwards.
  std::function<void(PtyTerminal&)> go;
};

const WaitingPlace kPlaces[] = {
    {"the first prompt", false, 25, 80, [](PtyTerminal&) {}},
    {"the first prompt, kitty", true, 25, 80, [](PtyTerminal&) {}},
    {"a half-typed line", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("12");
       ASSERT_TRUE(t.WaitForRow(22, "R1 = 12"));
     }},
    {"inside an escape sequence", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("1\x1b[1;");
       ASSERT_TRUE(t.WaitForRow(22, "R1 = 1"));
     }},
    {"the choice prompt", false, 25, 80,
     [](PtyTerminal& t) { ASSERT_TRUE(Calculate(t, "1", "1", "1")); }},
    {"the choice prompt, kitty", true, 25, 80,
     [](PtyTerminal& t) { ASSERT_TRUE(Calculate(t, "1", "1", "1")); }},
    {"the key wait after a refusal", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("1\r1\r0\r");
       ASSERT_TRUE(t.WaitForText("ESC to quit..."));
     }},
    {"the key prompt after an error", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("1e-30\r1e-30\r1e-30\r");
       ASSERT_TRUE(t.WaitForText("Hit any key"));
       t.Pump(milliseconds(300));  // past the prompt's pause: the wait for the key itself
     }},
    {"the pause before the key prompt after a break", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("\x03");
       ASSERT_TRUE(t.WaitForText("Hit any key"));
     }},
    {"stopped in the middle of a line", false, 25, 80,
     [](PtyTerminal& t) {
       t.Send("12");
       ASSERT_TRUE(t.WaitForRow(22, "R1 = 12"));
       t.Signal(SIGTSTP);
       ASSERT_TRUE(t.WaitForStopped());
     }},
    {"the notice of a small terminal", false, 20, 60,
     [](PtyTerminal& t) { ASSERT_TRUE(t.WaitForText("80 x 24")); }},
};

class VanishedTerminalTest : public ::testing::TestWithParam<int> {};

TEST_P(VanishedTerminalTest, EndsPromptlyWithoutSpinning) {
  const WaitingPlace& place = kPlaces[GetParam()];
  SCOPED_TRACE(place.name);
  PtyTerminal term;
  PtyOptions options;
  options.answer_kitty_query = place.kitty;
  options.rows = place.rows;
  options.columns = place.columns;
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode(); }));
  if (place.rows >= 25) {
    ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
  }
  place.go(term);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(term.WaitForQuiet());

  const pid_t pid = term.pid();
  const long before = CpuTicks(pid);
  ASSERT_GE(before, 0);
  long last = before;
  const Clock::time_point closed = Clock::now();
  term.CloseMaster();
  // Sample the processor time up to the end: a program that loops on the
  // dead terminal shows it there even if it ends in time.
  while (!term.exit_status() && Clock::now() - closed < milliseconds(2000)) {
    if (const long now = CpuTicks(pid); now >= 0) last = now;
    term.Pump(milliseconds(1));
  }
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - closed);
  ASSERT_TRUE(term.exit_status().has_value()) << "still running 2 s after the hangup";
  const ExitStatus status = *term.exit_status();
  EXPECT_TRUE(status == Killed(SIGHUP) || !status.signaled) << ::testing::PrintToString(status);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  // Ticks are coarse (10 ms); a spinning program burns most of the wait.
  EXPECT_LE((last - before) * 1000 / ticks_per_second, 50)
      << "processor time after the hangup, in ms; the end took " << took.count() << " ms";
  RecordProperty("end_after_hangup_ms", static_cast<int>(took.count()));
  RecordProperty("ended_by", ::testing::PrintToString(status));
}

INSTANTIATE_TEST_SUITE_P(Places, VanishedTerminalTest,
                         ::testing::Range(0, static_cast<int>(std::size(kPlaces))));

}  // namespace
}  // namespace e2e
