// The program as a user meets it, run in a pseudo-terminal read by libvterm,
// each figure beside a plain program doing the same work in the same run:
// bytes of the first paint against ncurses painting the same cells (checked
// cell by cell) and against the floor of bytes for that screen, bytes to echo
// a key, what a lone Esc costs over another key (with and without the kitty
// keyboard protocol), start-up time against a C program writing the same
// bytes, peak memory against the ncurses painter, CPU time per key against a
// raw-mode echo loop, and what the program does while it waits. Timings are
// medians of runs that alternate between the program and its reference, with
// their range.
//
// Prints its details, then lines "@row<TAB>figure<TAB>measured<TAB>against
// <TAB>goal<TAB>verdict" that tools/run-benchmarks gathers into one table.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "keys.h"
#include "no_printer.h"
#include "pty_terminal.h"
#include "support/paint_floor.h"
#include "vt/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::PtyOptions;
using e2e::PtyTerminal;
using std::chrono::milliseconds;

constexpr milliseconds kQuiet{150};

void Row(const std::string& figure, const std::string& measured, const std::string& against,
         const std::string& goal, const std::string& verdict) {
  std::printf("@row\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), measured.c_str(), against.c_str(),
              goal.c_str(), verdict.c_str());
}
void Row(const std::string& figure, const std::string& measured, const std::string& against,
         const std::string& goal, bool met) {
  Row(figure, measured, against, goal, std::string(met ? "met" : "not met"));
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "1.23 (1.10-1.41)": the median and the range of the runs.
std::string Spread(const char* format, const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Format(format, Median(values)) + " (" + Format(format, *low) + "-" +
         Format(format, *high) + ")";
}

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Control bytes made readable: ESC as "\e", others as \xNN.
std::string Visible(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      text += "\\e";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

PtyOptions Options(const std::string& term, bool truecolour = false,
                   std::vector<std::string> argv = {}) {
  PtyOptions options;
  // As xterm shows them by default: the eight-colour references can reach
  // the bright colours only through bold.
  options.bold_is_bright = true;
  options.env["TERM"] = term;
  if (truecolour) options.env["COLORTERM"] = "truecolor";
  options.argv = std::move(argv);
  return options;
}

void Fail(const char* what, const ::testing::AssertionResult& result) {
  std::fprintf(stderr, "%s: %s\n", what, result.message());
  std::exit(1);
}

// Everything written until the first prompt stands and output has stopped.
std::string FirstPaint(PtyTerminal& term, const PtyOptions& options) {
  if (auto started = term.Start(options); !started) Fail("start", started);
  if (auto shown = term.WaitForRow(22, "R1 = "); !shown) Fail("first prompt", shown);
  if (auto quiet = term.WaitForQuiet(kQuiet); !quiet) Fail("first paint", quiet);
  return term.output();
}

// The cells where two screens differ in what they show: the character, the
// background, and the foreground of a cell that is not blank (a blank's
// foreground cannot be seen). Empty when they show the same. `nearest`: a
// colour counts as the VGA colour nearest to it, for 256 colours, where the
// program picks from the colour cube and a library from the first sixteen.
std::vector<std::string> ScreenDifferences(const PtyTerminal& ours, const PtyTerminal& reference,
                                           bool nearest = false) {
  auto same = [nearest](const e2e::Colour& a, const e2e::Colour& b) {
    return nearest ? e2e::NearestVga(a.rgb) == e2e::NearestVga(b.rgb) : a.rgb == b.rgb;
  };
  std::vector<std::string> differences;
  auto rgb = [](const e2e::Rgb& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
    return std::string(text);
  };
  for (int row = 1; row <= ours.rows(); ++row) {
    for (int column = 1; column <= ours.columns(); ++column) {
      const e2e::Cell a = ours.Cell(row, column);
      const e2e::Cell b = reference.Cell(row, column);
      const bool blank = a.text == " " || a.text.empty();
      if (a.text == b.text && same(a.bg, b.bg) && (blank || same(a.fg, b.fg))) continue;
      differences.push_back(std::to_string(row) + "," + std::to_string(column) + ": '" + a.text +
                            "' " + rgb(a.fg.rgb) + " on " + rgb(a.bg.rgb) + " against '" + b.text +
                            "' " + rgb(b.fg.rgb) + " on " + rgb(b.bg.rgb));
    }
  }
  return differences;
}

// "met"/"not met", or FAILED when the reference does not show the same
// screen: then its bytes weigh nothing.
std::string Verdict(bool met, const std::vector<std::string>& differences) {
  if (!differences.empty())
    return "FAILED (" + std::to_string(differences.size()) + " cells differ)";
  return met ? "met" : "not met";
}

void ReportDifferences(const char* what, const std::vector<std::string>& differences) {
  if (differences.empty()) {
    std::printf("%s: every cell the same as the program's\n", what);
    return;
  }
  std::printf("%s: %zu cells differ from the program's, the first:\n", what, differences.size());
  for (std::size_t i = 0; i < differences.size() && i < 10; ++i) {
    std::printf("  %s\n", differences[i].c_str());
  }
}

// The screen as the floor's model sees it: VGA colour numbers, the
// terminal's default foreground as 16 and its default background as black.
bench::FloorScreen FloorOf(const PtyTerminal& term) {
  bench::FloorScreen screen;
  screen.rows = term.rows();
  screen.columns = term.columns();
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      const e2e::Cell cell = term.Cell(row, column);
      bench::FloorCell floor;
      floor.blank = cell.text == " " || cell.text.empty();
      floor.glyph = floor.blank ? " " : cell.text;
      floor.glyph_bytes = static_cast<int>(floor.glyph.size());
      floor.foreground = cell.fg.kind == e2e::Colour::Kind::kDefault ? 16 : cell.fg.Vga();
      floor.background = cell.bg.kind == e2e::Colour::Kind::kDefault ? 0 : cell.bg.Vga();
      if (floor.foreground < 0 || floor.background < 0) {
        Fail("floor", ::testing::AssertionFailure()
                          << "a colour outside the 16 at " << row << "," << column);
      }
      screen.cells.push_back(floor);
    }
  }
  screen.cursor_row = term.Cursor().row;
  screen.cursor_column = term.Cursor().column;
  return screen;
}

struct PaintFigures {
  std::string xterm_bytes;  // the program's first paint, TERM=xterm
  std::size_t echo = 0;
  std::string echo_bytes;
};

std::string Times(std::size_t ours, std::size_t against) {
  return std::to_string(ours) + " (" +
         Format("%.2f", static_cast<double>(ours) / static_cast<double>(against)) + " x)";
}

PaintFigures MeasurePaint() {
  PaintFigures figures;
  PtyTerminal ours;
  figures.xterm_bytes = FirstPaint(ours, Options("xterm"));
  const bench::FloorScreen floor_screen = FloorOf(ours);
  const long floor = bench::PaintFloor(floor_screen, true);
  const long floor_without_rep = bench::PaintFloor(floor_screen, false);

  PtyTerminal ncurses;
  const std::size_t ncurses_bytes =
      FirstPaint(ncurses, Options("xterm", false, {REFERENCE_NCURSES_PAINTER})).size();
  const auto differences = ScreenDifferences(ours, ncurses);

  // One key typed at the end of the prompt's line.
  const std::size_t before = ours.output().size();
  ours.Send("1");
  if (auto echoed = ours.WaitForRow(22, "R1 = 1"); !echoed) Fail("echo", echoed);
  ours.WaitForQuiet(kQuiet);
  figures.echo_bytes = ours.OutputSince(before);
  figures.echo = figures.echo_bytes.size();

  PtyTerminal ours256;
  const std::size_t bytes256 = FirstPaint(ours256, Options("xterm-256color")).size();
  PtyTerminal ncurses256;
  const std::size_t ncurses_bytes256 =
      FirstPaint(ncurses256, Options("xterm-256color", false, {REFERENCE_NCURSES_PAINTER})).size();
  const auto differences256 = ScreenDifferences(ours256, ncurses256, true);
  PtyTerminal ours24;
  const std::size_t bytes24 = FirstPaint(ours24, Options("xterm-256color", true)).size();
  PtyTerminal direct24;
  const std::size_t direct_bytes24 =
      FirstPaint(direct24, Options("xterm-256color", true, {REFERENCE_DIRECT_COLOUR_PAINTER}))
          .size();
  const auto differences24 = ScreenDifferences(ours24, direct24);

  std::printf(
      "first paint, TERM=xterm: %zu bytes; ncurses %zu bytes; floor %ld (%ld without REP)\n",
      figures.xterm_bytes.size(), ncurses_bytes, floor, floor_without_rep);
  ReportDifferences("  ncurses, TERM=xterm", differences);
  std::printf("  the program's: %s\n", Visible(figures.xterm_bytes).c_str());
  std::printf("  ncurses':      %s\n", Visible(ncurses.output()).c_str());
  std::printf("first paint, TERM=xterm-256color: %zu bytes; ncurses %zu bytes\n", bytes256,
              ncurses_bytes256);
  ReportDifferences("  ncurses, TERM=xterm-256color", differences256);
  std::printf("first paint, COLORTERM=truecolor: %zu bytes; hand-written 24-bit painter %zu\n",
              bytes24, direct_bytes24);
  ReportDifferences("  24-bit painter", differences24);
  std::printf("echo of one key: %s\n\n", Visible(figures.echo_bytes).c_str());

  const std::size_t xterm = figures.xterm_bytes.size();
  Row("title screen bytes, TERM=xterm, against ncurses", Times(xterm, ncurses_bytes),
      "ncurses per-line painter " + std::to_string(ncurses_bytes), "<= 0.70 x",
      Verdict(static_cast<double>(xterm) <= 0.70 * static_cast<double>(ncurses_bytes),
              differences));
  Row("title screen bytes, TERM=xterm, against the floor", Times(xterm, floor),
      "floor " + std::to_string(floor) + " (" + std::to_string(floor_without_rep) + " without REP)",
      "<= 1.10 x", static_cast<double>(xterm) <= 1.10 * static_cast<double>(floor));
  Row("  the same, xterm-256color", Times(bytes256, ncurses_bytes256),
      "ncurses per-line painter " + std::to_string(ncurses_bytes256), "(figure)",
      Verdict(true, differences256));
  Row("  the same, 24-bit colour", Times(bytes24, direct_bytes24),
      "hand-written 24-bit painter " + std::to_string(direct_bytes24), "(figure)",
      Verdict(true, differences24));
  return figures;
}

void MeasureRepaint() {
  // The renderer itself: nothing changed, nothing to send.
  bench::NoPrinter printer;
  calculator::ProgramState state(printer);
  console::Screen& screen = state.console().screen();
  calculator::Program(state).PaintTitleScreen();
  vt::Renderer renderer(vt::TerminalTraits{});
  std::string first;
  renderer.Render(screen, first);
  std::string again;
  renderer.Render(screen, again);
  Row("repaint of an unchanged screen (bytes)", std::to_string(again.size()), "-", "0",
      again.empty());
}

// Times from sending a key to the change it makes on the screen, for a lone
// Esc (the typed line cleared) and for Backspace (one character gone), in
// turns, so that a busy moment costs both alike.
struct KeyTimes {
  double esc = 0;
  double other = 0;
};

KeyTimes MeasureEsc(bool kitty, int rounds) {
  PtyOptions options = Options("xterm");
  options.answer_kitty_query = kitty;
  PtyTerminal term;
  FirstPaint(term, options);
  if (kitty && term.kitty_flags() != 27) {
    std::printf("warning: kitty flags %d after start, not 27\n", term.kitty_flags());
  }
  const std::string esc = kitty ? e2e::keys::Kitty(27) : e2e::keys::kEsc;
  const std::string backspace = kitty ? e2e::keys::Kitty(127) : e2e::keys::kBackspace;
  auto row_is = [&](const char* text) {
    return [&term, text] { return term.RowTrimmed(22) == text; };
  };
  auto timed = [&](const std::string& key, const char* after) {
    const auto start = Clock::now();
    term.Send(key);
    if (auto seen = term.WaitFor(row_is(after), milliseconds{2000}, after); !seen) {
      Fail("reaction", seen);
    }
    return MillisSince(start);
  };
  // "12" on the prompt's line, and a moment for the program to wait again.
  auto type12 = [&](int round) {
    term.Send("12");
    if (auto typed = term.WaitFor(row_is("R1 = 12")); !typed) {
      std::fprintf(stderr, "round %d, kitty %d\n", round, kitty);
      Fail("typing", typed);
    }
    term.Pump(milliseconds{5});
  };
  std::vector<double> esc_times;
  std::vector<double> other_times;
  for (int round = 0; round < rounds; ++round) {
    type12(round);
    esc_times.push_back(timed(esc, "R1 ="));
    type12(round);
    other_times.push_back(timed(backspace, "R1 = 1"));
    term.Send(backspace);
    if (auto cleared = term.WaitFor(row_is("R1 =")); !cleared) Fail("clearing", cleared);
  }
  return {Median(esc_times), Median(other_times)};
}

void MeasureEscCosts() {
  constexpr int kRounds = 100;
  const KeyTimes legacy = MeasureEsc(false, kRounds);
  const KeyTimes kitty = MeasureEsc(true, kRounds);
  std::printf("lone Esc to reaction, median of %d: legacy %.2f ms, kitty %.2f ms\n", kRounds,
              legacy.esc, kitty.esc);
  std::printf("Backspace to reaction, median of %d: legacy %.2f ms, kitty %.2f ms\n\n", kRounds,
              legacy.other, kitty.other);
  const double legacy_cost = legacy.esc - legacy.other;
  const double kitty_cost = kitty.esc - kitty.other;
  Row("Esc cost, legacy terminal (ms)", Format("%.2f", legacy_cost),
      "Backspace " + Format("%.2f", legacy.other) + " ms", "<= 10 ms", legacy_cost <= 10);
  Row("Esc cost, kitty keyboard protocol (ms)", Format("%.2f", kitty_cost),
      "Backspace " + Format("%.2f", kitty.other) + " ms", "< 1 ms", kitty_cost < 1);
}

// From starting the process to the whole first paint received.
double StartToPaint(const PtyOptions& options, std::size_t paint_size) {
  PtyTerminal term;
  const auto start = Clock::now();
  if (auto started = term.Start(options); !started) Fail("start", started);
  auto painted = term.WaitFor([&] { return term.output().size() >= paint_size; },
                              milliseconds{3000}, "the first paint");
  if (!painted) Fail("start-up", painted);
  return MillisSince(start);
}

void MeasureStartup(const std::string& paint) {
  char path[] = "/tmp/astavoltrix-first-paint-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, paint.data(), paint.size()) != static_cast<ssize_t>(paint.size())) {
    Fail("start-up", ::testing::AssertionFailure() << "cannot write " << path);
  }
  close(fd);
  constexpr int kRounds = 60;
  std::vector<double> ours;
  std::vector<double> reference;
  std::vector<double> dynamic;
  std::vector<double> asking;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(StartToPaint(Options("xterm"), paint.size()));
    reference.push_back(
        StartToPaint(Options("xterm", false, {REFERENCE_WRITE_BYTES, path}), paint.size()));
    dynamic.push_back(StartToPaint(Options("xterm", false, {REFERENCE_ASTAVOLTRIX_DYNAMIC_RUNTIME}),
                                   paint.size()));
    // The same bytes, its query sent first and answered.
    asking.push_back(
        StartToPaint(Options("xterm", false, {REFERENCE_ASK_THEN_WRITE, path}), paint.size()));
  }
  unlink(path);
  const double ratio = Median(ours) / Median(reference);
  const double dynamic_ratio = Median(dynamic) / Median(reference);
  const double asking_ratio = Median(asking) / Median(reference);
  std::printf(
      "start-up to the first complete paint, median (range) of %d alternating runs: %s ms;\n"
      "  C program %s ms; the program with the C++ run-time linked dynamically %s ms;\n"
      "  the C program asking the terminal first, as the program does, %s ms\n\n",
      kRounds, Spread("%.2f", ours).c_str(), Spread("%.2f", reference).c_str(),
      Spread("%.2f", dynamic).c_str(), Spread("%.2f", asking).c_str());
  Row("start-up to the first complete paint (ms)",
      Spread("%.2f", ours) + ", " + Format("%.2f", ratio) + " x",
      "C program writing the same bytes " + Spread("%.2f", reference), "<= 1.5 x", ratio <= 1.5);
  Row("  the same, C++ run-time linked dynamically",
      Spread("%.2f", dynamic) + ", " + Format("%.2f", dynamic_ratio) + " x", "the same C program",
      "(figure)", true);
  Row("  the C program asking the terminal first (its round trip)",
      Spread("%.2f", asking) + ", " + Format("%.2f", asking_ratio) + " x", "the same C program",
      "(figure)", true);
}

// Peak resident set, in kilobytes, of `program` run through max_rss; `drive`
// leads it to its end.
long MaxRss(const std::string& program, const std::function<void(PtyTerminal&)>& drive) {
  char path[] = "/tmp/astavoltrix-max-rss-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) Fail("peak memory", ::testing::AssertionFailure() << "no file");
  close(fd);
  {
    PtyTerminal term;
    if (auto started = term.Start(Options("xterm", false, {REFERENCE_MAX_RSS, path, program}));
        !started) {
      Fail("start", started);
    }
    drive(term);
    if (!term.WaitForExit()) Fail("peak memory", ::testing::AssertionFailure() << "no end");
  }
  long kilobytes = 0;
  std::ifstream(path) >> kilobytes;
  unlink(path);
  return kilobytes;
}

void Answer(PtyTerminal& term, const char* value, const char* next) {
  term.Send(std::string(value) + "\r");
  if (auto shown = term.WaitForText(next); !shown) Fail("session", shown);
}

// A whole session of the program: one cycle, then Esc.
void DriveSession(PtyTerminal& term) {
  if (auto shown = term.WaitForRow(22, "R1 = "); !shown) Fail("session", shown);
  Answer(term, "1", "R2 = ");
  Answer(term, "1", "C1 = ");
  Answer(term, "1", "ENTER = continu");
  term.Send(e2e::keys::kEsc);
}

void MeasurePeakMemory() {
  constexpr int kRounds = 7;
  std::vector<double> ours;
  std::vector<double> ncurses;
  std::vector<double> dynamic;
  std::vector<double> minimal;
  auto paint_then_key = [](PtyTerminal& term) {
    if (auto shown = term.WaitForRow(22, "R1 = "); !shown) Fail("ncurses painter", shown);
    term.Send("q");
  };
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(static_cast<double>(MaxRss(ASTAVOLTRIX_BINARY, DriveSession)));
    ncurses.push_back(static_cast<double>(MaxRss(REFERENCE_NCURSES_PAINTER, paint_then_key)));
    dynamic.push_back(
        static_cast<double>(MaxRss(REFERENCE_ASTAVOLTRIX_DYNAMIC_RUNTIME, DriveSession)));
    minimal.push_back(static_cast<double>(MaxRss(REFERENCE_MINIMAL, [](PtyTerminal&) {})));
  }
  const double ratio = Median(ours) / Median(ncurses);
  const double dynamic_ratio = Median(dynamic) / Median(ncurses);
  std::printf(
      "peak memory of a whole run, median (range) of %d: %s kB; ncurses painter %s kB;\n"
      "  C++ run-time linked dynamically %s kB; minimal C++ program %s kB\n\n",
      kRounds, Spread("%.0f", ours).c_str(), Spread("%.0f", ncurses).c_str(),
      Spread("%.0f", dynamic).c_str(), Spread("%.0f", minimal).c_str());
  Row("peak memory of a whole run (max RSS, kB)",
      Format("%.0f", Median(ours)) + " (" + Format("%.2f", ratio) + " x)",
      "ncurses painter " + Format("%.0f", Median(ncurses)) + " kB", "<= 1.0 x", ratio <= 1.0);
  Row("  the same, C++ run-time linked dynamically",
      Format("%.0f", Median(dynamic)) + " (" + Format("%.2f", dynamic_ratio) + " x the painter)",
      "minimal C++ program " + Format("%.0f", Median(minimal)) + " kB", "(figure)", true);
}

// CPU time a process has used, in nanoseconds (the scheduler's own count,
// finer than the clock ticks of /proc/PID/stat).
double CpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  in >> nanoseconds;
  return nanoseconds;
}

// One key at a time at a prompt: a digit, then Backspace, each waited for on
// the screen; the CPU time the process used, per key.
double CpuPerKey(const PtyOptions& options, int keys) {
  PtyTerminal term;
  FirstPaint(term, options);
  const pid_t pid = term.pid();
  const double before = CpuNanoseconds(pid);
  for (int key = 0; key < keys; key += 2) {
    term.Send("7");
    if (auto shown = term.WaitFor([&] { return term.RowTrimmed(22) == "R1 = 7"; }); !shown) {
      Fail("typing", shown);
    }
    term.Send(e2e::keys::kBackspace);
    if (auto shown = term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }); !shown) {
      Fail("typing", shown);
    }
  }
  const double used = CpuNanoseconds(pid) - before;
  return used / keys / 1000.0;
}

void MeasureKeyCpu() {
  constexpr int kRounds = 9;
  constexpr int kKeys = 400;
  std::vector<double> ours;
  std::vector<double> reference;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(CpuPerKey(Options("xterm"), kKeys));
    PtyOptions echo = Options("xterm", false, {REFERENCE_ECHO_LOOP});
    // The echo loop paints no screen: its prompt on row 1 stands for it.
    PtyTerminal term;
    if (auto started = term.Start(echo); !started) Fail("start", started);
    if (auto shown = term.WaitForRow(1, "R1 = "); !shown) Fail("echo loop", shown);
    const double before = CpuNanoseconds(term.pid());
    for (int key = 0; key < kKeys; key += 2) {
      term.Send("7");
      if (auto shown = term.WaitFor([&] { return term.RowTrimmed(1) == "R1 = 7"; }); !shown) {
        Fail("echo loop", shown);
      }
      term.Send(e2e::keys::kBackspace);
      if (auto shown = term.WaitFor([&] { return term.RowTrimmed(1) == "R1 ="; }); !shown) {
        Fail("echo loop", shown);
      }
    }
    reference.push_back((CpuNanoseconds(term.pid()) - before) / kKeys / 1000.0);
    term.Send("q");
    term.WaitForExit();
  }
  const double ratio = Median(ours) / Median(reference);
  std::printf(
      "CPU per key at the line editor, median (range) of %d rounds of %d keys: %s us;\n"
      "  raw-mode C echo loop %s us\n\n",
      kRounds, kKeys, Spread("%.1f", ours).c_str(), Spread("%.1f", reference).c_str());
  Row("CPU time per key at the line editor (us)",
      Spread("%.1f", ours) + ", " + Format("%.2f", ratio) + " x",
      "raw-mode C echo loop " + Spread("%.1f", reference), "<= 1.5 x", ratio <= 1.5);
}

// What a waiting process does: the read and write system calls and the
// context switches the kernel counts for it.
struct Activity {
  long system_calls = 0;
  long switches = 0;
};

Activity ActivityOf(pid_t pid) {
  Activity activity;
  const std::string base = "/proc/" + std::to_string(pid) + "/";
  std::ifstream io(base + "io");
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "syscr:" || key == "syscw:") activity.system_calls += value;
  }
  std::ifstream status(base + "status");
  for (std::string line; std::getline(status, line);) {
    if (line.find("ctxt_switches:") != std::string::npos) {
      activity.switches += std::atol(line.substr(line.find(':') + 1).c_str());
    }
  }
  return activity;
}

void MeasureIdle() {
  PtyTerminal term;
  FirstPaint(term, Options("xterm"));
  const Activity before = ActivityOf(term.pid());
  // Nothing read from the terminal either: a Pump would answer nothing here.
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const Activity after = ActivityOf(term.pid());
  const long calls = after.system_calls - before.system_calls;
  const long switches = after.switches - before.switches;
  std::printf("10 s idle at the first prompt: %ld read/write calls, %ld context switches\n\n",
              calls, switches);
  Row("system calls while idle 10 s at a prompt",
      std::to_string(calls) + " (" + std::to_string(switches) + " context switches)",
      "/proc/PID/io, /proc/PID/status", "0", calls == 0 && switches == 0);
  term.Send(e2e::keys::kEsc);
  term.WaitForExit();
}

// A whole cycle as the user sees it: from the start to the result line and
// the choice prompt, the three values typed one key at a time.
void MeasureCycle() {
  PtyTerminal term;
  PtyOptions options;
  options.env["TERM"] = "xterm";
  if (auto started = term.Start(options); !started) Fail("cycle", started);
  if (auto shown = term.WaitForRow(22, "R1 = "); !shown) Fail("cycle", shown);
  if (auto quiet = term.WaitForQuiet(kQuiet); !quiet) Fail("cycle", quiet);
  const std::size_t title = term.output().size();
  const char* prompts[] = {"R2 = ", "C1 = ", "ENTER = continu"};
  for (const char* next : prompts) {
    term.Send("1");
    if (auto quiet = term.WaitForQuiet(std::chrono::milliseconds(20)); !quiet) Fail("cycle", quiet);
    term.Send("\r");
    if (auto shown = term.WaitForText(next); !shown) Fail("cycle", shown);
  }
  if (auto quiet = term.WaitForQuiet(kQuiet); !quiet) Fail("cycle", quiet);
  const std::size_t whole = term.output().size();
  std::printf("a whole cycle, TERM=xterm: %zu bytes (title screen %zu, the rest %zu)\n\n", whole,
              title, whole - title);
  const double ratio = static_cast<double>(whole) / static_cast<double>(title);
  Row("a whole cycle to the result line, xterm (bytes)",
      std::to_string(whole) + " (" + Format("%.2f", ratio) + " x)",
      "title screen " + std::to_string(title), "(figure)", true);
  term.Send(e2e::keys::kEsc);
  term.WaitForExit();
}

}  // namespace

// With arguments, only the figures named: "startup" and "keys" (CPU per
// key) each on their own, to be run again and again on a busy machine.
int main(int argc, char** argv) {
  // Line by line, so that a slow run shows how far it has come.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      const std::string name = argv[i];
      if (name == "startup") {
        PtyTerminal term;
        MeasureStartup(FirstPaint(term, Options("xterm")));
      } else if (name == "keys") {
        MeasureKeyCpu();
      } else {
        std::fprintf(stderr, "%s: no such figure (startup, keys)\n", argv[i]);
        return 2;
      }
    }
    return 0;
  }
  const PaintFigures paint = MeasurePaint();
  MeasureRepaint();
  Row("echo of one typed character at a line's end (bytes)", std::to_string(paint.echo), "-",
      "<= 4", paint.echo <= 4);
  MeasureCycle();
  MeasureEscCosts();
  MeasureStartup(paint.xterm_bytes);
  MeasurePeakMemory();
  MeasureKeyCpu();
  MeasureIdle();
  return 0;
}
