// Bytes the renderer sends for the title screen and for typing, per colour
// mode. Prints figures; checks nothing.

#include <chrono>
#include <cstdio>
#include <string>

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "no_printer.h"
#include "vt/renderer.h"

namespace {

using console::CursorShape;
using console::Screen;
using vt::ColourMode;
using vt::Renderer;
using vt::TerminalTraits;

struct Mode {
  const char* name;
  TerminalTraits traits;
};

TerminalTraits Traits(ColourMode colours, bool linux_console = false) {
  TerminalTraits traits;
  traits.colours = colours;
  traits.linux_console = linux_console;
  return traits;
}

std::size_t RenderBytes(Renderer& renderer, const Screen& screen) {
  std::string out;
  renderer.Render(screen, out);
  return out.size();
}

// What a first cycle leaves below the circuit before the title is painted
// again: the answers and the result.
void AnswerOneCycle(console::Console& console) {
  console.Locate(22, 1);
  console.SetColour(15);
  console.PrintText("R1 = 1", console::kLineEnd);
  console.PrintText("R2 = 1", console::kLineEnd);
  console.PrintText("C1 = 1", console::kLineEnd);
  console.SetColour(14);
  console.PrintText("Output frequency will be ", console::kNoLineEnd);
  console.PrintInteger(480, console::kNoLineEnd);
  console.PrintText(" Hz.", console::kLineEnd);
}

}  // namespace

int main() {
  const Mode modes[] = {
      {"xterm, 16 colours", Traits(ColourMode::kAnsi16)},
      {"xterm-256color", Traits(ColourMode::k256)},
      {"truecolor", Traits(ColourMode::kTrueColour)},
      {"linux console", Traits(ColourMode::kAnsi16, true)},
  };
  bench::NoPrinter printer;
  calculator::ProgramState state(printer);
  calculator::Program program(state);
  console::Console console(state.console());
  Screen& screen = state.console().screen();
  std::printf("%-18s %8s %8s %8s %8s %8s %8s\n", "terminal", "title", "again", "cycle", "typed",
              "typed+", "scroll");
  for (const Mode& mode : modes) {
    screen = Screen();
    program.PaintTitleScreen();
    Renderer renderer(mode.traits);
    const std::size_t title = RenderBytes(renderer, screen);
    const std::size_t again = RenderBytes(renderer, screen);

    // The next cycle: answers on the screen, then the title painted anew.
    AnswerOneCycle(console);
    RenderBytes(renderer, screen);
    program.PaintTitleScreen();
    const std::size_t cycle = RenderBytes(renderer, screen);

    // The prompt with the cursor shown; one character typed at its end.
    console.PrintText("R1 = ", console::kNoLineEnd);
    screen.SetCursorShape(CursorShape::kLine);
    RenderBytes(renderer, screen);
    screen.PutCell(screen.row(), screen.column(), '4');
    screen.MoveTo(screen.row(), screen.column() + 1);
    const std::size_t typed = RenderBytes(renderer, screen);
    // The same in another colour than the last one drawn.
    console.SetColour(12);
    screen.PutCell(screen.row(), screen.column(), '7');
    screen.MoveTo(screen.row(), screen.column() + 1);
    const std::size_t typed_colour = RenderBytes(renderer, screen);

    // A line end on row 24: the window scrolls by one row.
    screen.SetCursorShape(CursorShape::kHidden);
    console.SetColour(7, 0);
    console.Locate(24, 1);
    console.PrintText("the last line", console::kLineEnd);
    const std::size_t scroll = RenderBytes(renderer, screen);

    std::printf("%-18s %8zu %8zu %8zu %8zu %8zu %8zu\n", mode.name, title, again, cycle, typed,
                typed_colour, scroll);
  }

  // Time of a full paint from start (all cells differ).
  screen = Screen();
  program.PaintTitleScreen();
  constexpr int kRounds = 2000;
  std::size_t total = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    Renderer renderer(Traits(ColourMode::kTrueColour));
    total += RenderBytes(renderer, screen);
  }
  const std::chrono::duration<double, std::micro> elapsed =
      std::chrono::steady_clock::now() - start;
  std::printf("\nfull truecolor paint: %.1f us each (%zu bytes in all)\n",
              elapsed.count() / kRounds, total);
  Renderer steady(Traits(ColourMode::kTrueColour));
  RenderBytes(steady, screen);
  const auto steady_start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) total += RenderBytes(steady, screen);
  const std::chrono::duration<double, std::micro> steady_elapsed =
      std::chrono::steady_clock::now() - steady_start;
  std::printf("unchanged repaint: %.1f us each\n", steady_elapsed.count() / kRounds);
  std::printf(
      "title: from start; again: unchanged; cycle: title painted anew over a finished cycle;\n"
      "typed: one character at the prompt's end, cursor shown; typed+: in a new colour;\n"
      "scroll: a line end on row 24\n");
  return 0;
}
