#ifndef ASTAVOLTRIX_TESTS_E2E_PICTURES_SCREEN_PICTURE_H_
#define ASTAVOLTRIX_TESTS_E2E_PICTURES_SCREEN_PICTURE_H_

// A picture of what the terminal shows, as SVG: the README's screenshots are
// made from the real program's screen, so they cannot drift from it unseen.

#include <string>
#include <vector>

#include "pty_terminal.h"

namespace e2e {

// Every cell and the cursor at one moment, with reverse video already
// applied (fg and bg are the colours seen).
struct ScreenPicture {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;  // row by row; cells[(row - 1) * columns + column - 1]
  CursorState cursor;

  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
  }
};

ScreenPicture Capture(const PtyTerminal& term);

// Cells of 9 x 18 pixels in a monospace font. Backgrounds are rectangles,
// one per run of equal colour in a row (the commonest colour is one rectangle
// under everything); text is one <text> per run of equal colour and
// attributes, blanks inside a run kept. A visible cursor is a thin line in
// its shape. Blinking cells and a blinking cursor blink by SVG animation.
// The same picture always gives the same bytes.
std::string ToSvg(const ScreenPicture& picture, const std::string& title);

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 18;

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_PICTURES_SCREEN_PICTURE_H_
