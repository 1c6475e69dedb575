// The program as a user meets it, run in a pseudo-terminal read by libvterm,
// each figure beside a plain program doing the same work in the same run:
// bytes of the first paint against ncurses, bytes to echo a key, what a lone
// Esc costs over another key (with and without the kitty keyboard protocol),
// start-up time against a C program writing the same bytes, and the peak
// memory of a whole session against a minimal C++ program.
//
// Prints its details, then lines "@row<TAB>figure<TAB>measured<TAB>against
// <TAB>goal<TAB>verdict" that tools/run-benchmarks gathers into one table.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/title_screen.h"
#include "console/console.h"
#include "console/screen.h"
#include "keys.h"
#include "no_printer.h"
#include "pty_terminal.h"
#include "terminal/renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::PtyOptions;
using e2e::PtyTerminal;
using std::chrono::milliseconds;

constexpr milliseconds kQuiet{150};

void Row(const std::string& figure, const std::string& measured, const std::string& against,
         const std::string& goal, bool met) {
  std::printf("@row\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), measured.c_str(), against.c_str(),
              goal.c_str(), met ? "met" : "MISSED");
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

std::string ScreenText(const PtyTerminal& term) {
  std::string text;
  for (int row = 1; row <= term.rows(); ++row) text += term.RowTrimmed(row) + "\n";
  return text;
}

struct PaintFigures {
  std::string xterm_bytes;  // the program's first paint, TERM=xterm
  std::size_t echo = 0;
  std::string echo_bytes;
};

PaintFigures MeasurePaint() {
  PaintFigures figures;
  PtyTerminal ours;
  figures.xterm_bytes = FirstPaint(ours, Options("xterm"));
  const std::string our_screen = ScreenText(ours);

  // One key typed at the end of the prompt's line.
  const std::size_t before = ours.output().size();
  ours.Send("1");
  if (auto echoed = ours.WaitForRow(22, "R1 = 1"); !echoed) Fail("echo", echoed);
  ours.WaitForQuiet(kQuiet);
  figures.echo_bytes = ours.OutputSince(before);
  figures.echo = figures.echo_bytes.size();

  PtyTerminal ncurses;
  const std::size_t ncurses_bytes =
      FirstPaint(ncurses, Options("xterm", false, {REFERENCE_NCURSES_PAINTER})).size();
  if (ScreenText(ncurses) != our_screen) {
    std::printf("warning: the ncurses painter's screen differs from the program's:\n%s\n",
                ncurses.ScreenDump().c_str());
  }

  PtyTerminal ours256;
  const std::size_t bytes256 = FirstPaint(ours256, Options("xterm-256color")).size();
  PtyTerminal ncurses256;
  const std::size_t ncurses_bytes256 =
      FirstPaint(ncurses256, Options("xterm-256color", false, {REFERENCE_NCURSES_PAINTER})).size();
  PtyTerminal ours24;
  const std::size_t bytes24 = FirstPaint(ours24, Options("xterm-256color", true)).size();

  std::printf("first paint, TERM=xterm: %zu bytes; ncurses %zu bytes\n", figures.xterm_bytes.size(),
              ncurses_bytes);
  std::printf("  the program's: %s\n", Visible(figures.xterm_bytes).c_str());
  std::printf("  ncurses':      %s\n", Visible(ncurses.output()).c_str());
  std::printf("first paint, TERM=xterm-256color: %zu bytes; ncurses %zu bytes\n", bytes256,
              ncurses_bytes256);
  std::printf("first paint, COLORTERM=truecolor: %zu bytes\n", bytes24);
  std::printf("echo of one key: %s\n\n", Visible(figures.echo_bytes).c_str());

  const double ratio = static_cast<double>(figures.xterm_bytes.size()) / ncurses_bytes;
  Row("title screen from start, TERM=xterm (bytes)",
      std::to_string(figures.xterm_bytes.size()) + " (" + Format("%.2f", ratio) + " x)",
      "ncurses " + std::to_string(ncurses_bytes), "<= 0.9 x", ratio <= 0.9);
  const double ratio256 = static_cast<double>(bytes256) / ncurses_bytes256;
  Row("  the same, xterm-256color",
      std::to_string(bytes256) + " (" + Format("%.2f", ratio256) + " x)",
      "ncurses " + std::to_string(ncurses_bytes256), "(figure)", true);
  Row("  the same, 24-bit colour", std::to_string(bytes24),
      "ncurses " + std::to_string(ncurses_bytes256) + " (256)", "(figure)", true);
  return figures;
}

void MeasureRepaint() {
  // The renderer itself: nothing changed, nothing to send.
  bench::NoPrinter printer;
  console::ConsoleState state(printer);
  console::Screen& screen = state.screen();
  calculator::PaintTitleScreen();
  terminal::Renderer renderer(terminal::TerminalTraits{});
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
  constexpr int kRounds = 40;
  std::vector<double> ours;
  std::vector<double> reference;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(StartToPaint(Options("xterm"), paint.size()));
    reference.push_back(
        StartToPaint(Options("xterm", false, {REFERENCE_WRITE_BYTES, path}), paint.size()));
  }
  unlink(path);
  const double ratio = Median(ours) / Median(reference);
  std::printf("start-up to the first complete paint, median of %d: %.2f ms; C program %.2f ms\n\n",
              kRounds, Median(ours), Median(reference));
  Row("start-up to the first complete paint (ms)",
      Format("%.2f", Median(ours)) + " (" + Format("%.2f", ratio) + " x)",
      "C program " + Format("%.2f", Median(reference)) + " ms", "<= 2 x", ratio <= 2);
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

void MeasurePeakMemory() {
  constexpr int kRounds = 5;
  std::vector<double> ours;
  std::vector<double> reference;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(static_cast<double>(MaxRss(ASTAVOLTRIX_BINARY, [](PtyTerminal& term) {
      if (auto shown = term.WaitForRow(22, "R1 = "); !shown) Fail("session", shown);
      Answer(term, "1", "R2 = ");
      Answer(term, "1", "C1 = ");
      Answer(term, "1", "ENTER = continu");
      term.Send(e2e::keys::kEsc);
    })));
    reference.push_back(static_cast<double>(MaxRss(REFERENCE_MINIMAL, [](PtyTerminal&) {})));
  }
  const double ratio = Median(ours) / Median(reference);
  std::printf("peak memory of a session, median of %d: %.0f kB; minimal C++ program %.0f kB\n\n",
              kRounds, Median(ours), Median(reference));
  Row("peak memory of a whole session (max RSS, kB)",
      Format("%.0f", Median(ours)) + " (" + Format("%.2f", ratio) + " x)",
      "minimal C++ " + Format("%.0f", Median(reference)) + " kB", "<= 1.5 x", ratio <= 1.5);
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

int main() {
  const PaintFigures paint = MeasurePaint();
  MeasureRepaint();
  Row("echo of one typed character at a line's end (bytes)", std::to_string(paint.echo), "-",
      "<= 4", paint.echo <= 4);
  MeasureCycle();
  MeasureEscCosts();
  MeasureStartup(paint.xterm_bytes);
  MeasurePeakMemory();
  return 0;
}
