#ifndef ASTAVOLTRIX_TERMINAL_RENDERER_H_
#define ASTAVOLTRIX_TERMINAL_RENDERER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace terminal {

enum class ColourMode { kAnsi16, k256, kTrueColour };

// What the renderer may send, found once at start from the environment.
struct TerminalTraits {
  ColourMode colours = ColourMode::kAnsi16;
  bool linux_console = false;  // bright foregrounds SGR 90-97, backgrounds 40-47 only
  bool utf8 = true;            // glyphs outside ASCII as UTF-8, else "?"
};
// COLORTERM=truecolor/24bit, TERM=*256color*, TERM=linux, and the locale.
TerminalTraits TraitsFromEnvironment();

// Brings the terminal to the screen model with as few bytes as it can: it
// keeps what the terminal shows (the front buffer), sends only the cells that
// differ, the cheapest cursor moves and colour changes only where the colour
// changes. Pure: it appends bytes to a string and does no I/O.
class Renderer {
 public:
  explicit Renderer(TerminalTraits traits);

  // The terminal's size. Below 80 x 25 the grid is not drawn: Render shows a
  // short notice instead, and draws the grid in full once the size suffices.
  void Resize(int rows, int columns);
  // Forget what the terminal shows (after SIGCONT, or output of others): the
  // next Render repaints every cell the model has touched.
  void Invalidate();
  // Appends what brings the terminal to the model: changed cells, then the
  // cursor (shape, position, visibility). Nothing when nothing changed.
  void Render(const console::Screen& screen, std::string& out);
  // Text written at the terminal's cursor outside the model (the error
  // report): glyphs only, never a raw control byte; the cells it covers are
  // repainted by a later Render.
  void RenderRaw(std::string_view text, std::string& out);
  // Carriage return and line feed at the terminal's cursor.
  void RenderRawLineEnd(std::string& out);
  // What ends the program's use of the terminal: colours reset, cursor shown
  // with the shape found at start.
  void RenderRelease(const console::Screen& screen, std::string& out);

 private:
  // Implementation state: front buffer, terminal cursor, current SGR, ...
  TerminalTraits traits_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_RENDERER_H_
