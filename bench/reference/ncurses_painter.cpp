// The title screen and the first prompt painted through ncurses: the same
// cells in the same colours, for a byte count to weigh the renderer against.
// Paints once, waits for a key, ends.

#include <curses.h>

#include <clocale>
#include <cstdint>

#include "calculator/title_screen.h"
#include "console/console.h"
#include "console/screen.h"
#include "terminal/cp437.h"

namespace {

// PC colour order (blue first) to the terminal's (red first).
int AnsiNumber(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Pair 0 is ncurses' own white on black, what a cleared screen holds; the
// numbering keeps it for the model's default colours so that blanks there
// cost nothing.
short PairFor(int foreground, int background, bool bright_colours) {
  if (bright_colours) return static_cast<short>(((foreground ^ 7) << 3) | background);
  return static_cast<short>((((foreground & 7) ^ 7) << 3) | background);
}

void InitPairs(bool bright_colours) {
  const int foregrounds = bright_colours ? 16 : 8;
  for (int foreground = 0; foreground < foregrounds; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      const short pair = PairFor(foreground, background, bright_colours);
      if (pair == 0) continue;
      const short colour = static_cast<short>(AnsiNumber(foreground & 7) | (foreground & 8));
      init_pair(pair, colour, static_cast<short>(AnsiNumber(background)));
    }
  }
}

void PaintCell(int row, int column, const console::Cell& cell, bool bright_colours) {
  const bool blank = cell.character == ' ' || cell.character == 0;
  // A blank's foreground never shows.
  const int foreground = blank ? 7 : cell.attribute & 15;
  const int background = (cell.attribute >> 4) & 7;
  const short pair = PairFor(foreground, background, bright_colours);
  attr_t attributes = A_NORMAL;
  if (!bright_colours && (foreground & 8)) attributes |= A_BOLD;
  if (!blank && (cell.attribute & 0x80)) attributes |= A_BLINK;
  wchar_t text[2] = {static_cast<wchar_t>(blank ? U' ' : terminal::Cp437Glyph(cell.character)), 0};
  cchar_t glyph;
  setcchar(&glyph, text, attributes, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &glyph);
}

}  // namespace

int main() {
  console::Screen& screen = console::TheScreen();
  calculator::PaintTitleScreen();
  console::SetColour(7);
  console::PrintText("R1 = ", console::kNoLineEnd);

  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  start_color();
  const bool bright_colours = COLORS >= 16;
  InitPairs(bright_colours);
  for (int row = 1; row <= console::kScreenRows; ++row) {
    for (int column = 1; column <= console::kScreenColumns; ++column) {
      PaintCell(row, column, screen.At(row, column), bright_colours);
    }
  }
  move(screen.row() - 1, screen.column() - 1);
  curs_set(1);
  refresh();
  getch();
  endwin();
  return 0;
}
