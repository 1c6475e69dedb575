#ifndef ASTAVOLTRIX_TESTS_SUPPORT_RENDERER_TERMINAL_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_RENDERER_TERMINAL_H_

// What the renderer's tests share: its bytes shown by a real terminal
// emulator and read back in PC colour numbers, the check that the terminal
// shows the model, and screens to paint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen.h"
#include "support/vterm_screen.h"
#include "vt/cp437.h"
#include "vt/renderer.h"
#include "vt/terminal_traits.h"

namespace vt {

// The VGA palette and, independently worked out, the nearest entries of the
// 256-colour cube and grey ramp.
struct Rgb {
  int red, green, blue;
};
inline constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
inline constexpr int k256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

// A real terminal emulator reading the renderer's bytes.
class Terminal : public testing_support::VtermScreen {
 public:
  using VtermScreen::VtermScreen;

  char32_t Glyph(int row, int column) const {
    const uint32_t c = RawCell(row, column).value().chars[0];
    return c == 0 ? U' ' : static_cast<char32_t>(c);
  }
  // The PC colour number a cell's colour stands for; -1 for the terminal's
  // default or a colour outside the palette.
  static int PcColour(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      const int index = colour.indexed.idx;
      if (index < 16) return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2) | (index & 8);
      for (int pc = 0; pc < 16; ++pc) {
        if (k256[pc] == index) return pc;
      }
      return -1;
    }
    for (int pc = 0; pc < 16; ++pc) {
      if (kVga[pc].red == colour.rgb.red && kVga[pc].green == colour.rgb.green &&
          kVga[pc].blue == colour.rgb.blue) {
        return pc;
      }
    }
    return -1;
  }
  int Foreground(int row, int column) const { return PcColour(RawCell(row, column).value().fg); }
  int Background(int row, int column) const { return PcColour(RawCell(row, column).value().bg); }
  bool Blinks(int row, int column) const { return RawCell(row, column).value().attrs.blink; }
  // 1-based.
  std::pair<int, int> Position() const { return {cursor().row, cursor().column}; }
  std::string RowText(int row, int columns) const {
    std::string text;
    for (int c = 1; c <= columns; ++c) {
      const char32_t g = Glyph(row, c);
      text += g < 128 ? static_cast<char>(g) : '#';
    }
    return text;
  }
};

// Every touched cell of the model as the terminal shows it: glyph,
// background, and for non-blanks foreground and blink. A terminal of fewer
// rows than the grid shows the grid's rows from `top` on.
inline ::testing::AssertionResult ShowsModel(const Terminal& terminal,
                                             const console::Screen& screen, int top = 1) {
  int bad = 0;
  std::string report;
  const int bottom = std::min(console::kScreenRows, top + terminal.rows() - 1);
  for (int row = top; row <= bottom; ++row) {
    const int shown = row - top + 1;
    for (int column = 1; column <= console::kScreenColumns; ++column) {
      if (!screen.touched(row, column)) continue;
      const console::Cell cell = screen.At(row, column);
      const int foreground = cell.attribute & 15;
      const int background = (cell.attribute >> 4) & 7;
      const bool blank = cell.character == ' ' || cell.character == 0;
      const bool ok = terminal.Glyph(shown, column) == Cp437Glyph(cell.character) &&
                      terminal.Background(shown, column) == background &&
                      (blank || (terminal.Foreground(shown, column) == foreground &&
                                 terminal.Blinks(shown, column) == ((cell.attribute & 0x80) != 0)));
      if (!ok && bad++ < 5) {
        report += "\n  cell " + std::to_string(row) + "," + std::to_string(column) +
                  ": model code " + std::to_string(cell.character) + " attr " +
                  std::to_string(cell.attribute) + ", terminal U+" +
                  std::to_string(terminal.Glyph(shown, column)) + " fg " +
                  std::to_string(terminal.Foreground(shown, column)) + " bg " +
                  std::to_string(terminal.Background(shown, column)) + " blink " +
                  std::to_string(terminal.Blinks(shown, column));
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " cells differ:" << report;
}

// The bytes of the next frame, shown on terminal as well.
inline std::string Frame(Renderer& renderer, const console::Screen& screen, Terminal& terminal) {
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  return out;
}

// Control bytes other than ESC, BS, CR and LF, outside escape sequences.
inline bool HasStrayControl(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 && b != 0x1B && b != '\b' && b != '\r' && b != '\n') return true;
    if (b == 0x7F) return true;
  }
  return false;
}

inline TerminalTraits Traits(ColourMode colours, bool linux_console = false,
                             bool utf8 = true) {
  TerminalTraits traits;
  traits.colours = colours;
  traits.linux_console = linux_console;
  traits.utf8 = utf8;
  return traits;
}

// The end as the backend makes it: the last frame, then the undos of the
// modes, the latest first.
inline void Release(Renderer& renderer, const TerminalTraits& traits,
                    const console::Screen& screen, std::string& out) {
  renderer.RenderRelease(screen, out);
  const ModeUndos undos = ModeUndoBytes(traits);
  out += undos.shape;
  out += undos.visibility;
  out += undos.colours;
}

// Every foreground on every background, blinking ones too, with text in
// between plain white on black.
inline void PaintColours(console::Screen& screen) {
  screen.SetColour(7, 0);
  screen.ClearScreen();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 32; ++foreground) {
      screen.Locate(1 + background * 2 + foreground / 16, 1 + (foreground % 16) * 5);
      screen.SetColour(foreground, background);
      screen.PrintText("Ab" + std::to_string(foreground), false);
    }
  }
  screen.SetColour(15, 1);
  screen.Locate(20, 4);
  screen.PrintText("  white on blue  ", false);
  screen.SetColour(7, 0);
}

inline console::Screen Painted(void (*paint)(console::Screen&)) {
  console::Screen screen;
  paint(screen);
  return screen;
}

}  // namespace vt

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_RENDERER_TERMINAL_H_
