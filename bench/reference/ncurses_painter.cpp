// The title screen and the first prompt painted through ncurses the way a
// practised user writes it: per line, one attrset and one mvaddwstr for each
// run of cells in one colour, then a single refresh. Paints once, waits for
// a key, ends. The screen model is filled by the program's own painting code,
// so that the cells and colours are the program's.

#include <curses.h>

#include <clocale>
#include <map>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/screen.h"
#include "vt/cp437.h"
#include "../painted_title.h"

namespace {

// PC colour order (blue first) to curses' (red first); bright stays bright.
short CursesColour(int pc) {
  return static_cast<short>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

// Pairs made as they are first needed; pair 0 stays white on black.
class Pairs {
 public:
  attr_t For(int foreground, int background) {
    attr_t bold = A_NORMAL;
    if (COLORS < 16 && foreground >= 8) {
      bold = A_BOLD;  // bright colours as bold, on terminals with eight
      foreground -= 8;
    }
    if (foreground == 7 && background == 0) return bold;
    auto [it, added] = pairs_.try_emplace({foreground, background}, next_);
    if (added) {
      init_pair(static_cast<short>(next_), CursesColour(foreground), CursesColour(background));
      ++next_;
    }
    return COLOR_PAIR(it->second) | bold;
  }

 private:
  std::map<std::pair<int, int>, int> pairs_;
  int next_ = 1;
};

}  // namespace

int main() {
  bench::PaintedTitle title;
  const console::Screen& screen = title.screen();

  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  start_color();
  Pairs pairs;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    int column = 1;
    while (column <= console::kScreenColumns) {
      const int start = column;
      const int attribute = screen.At(row, column).attribute & 0x7f;
      std::wstring text;
      for (; column <= console::kScreenColumns &&
             (screen.At(row, column).attribute & 0x7f) == attribute;
           ++column) {
        text += static_cast<wchar_t>(vt::Cp437Glyph(screen.At(row, column).character));
      }
      attrset(pairs.For(attribute & 15, attribute >> 4));
      mvaddwstr(row - 1, start - 1, text.c_str());
    }
  }
  move(screen.row() - 1, screen.column() - 1);
  curs_set(1);
  refresh();
  getch();
  endwin();
  return 0;
}
