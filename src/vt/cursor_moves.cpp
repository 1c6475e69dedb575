// The painter's cursor: its shape, its visibility and the shortest way to a
// cell.

#include <algorithm>
#include <charconv>
#include <string>

#include "vt/painter.h"

namespace vt {
namespace {

using console::CursorShape;
using console::kScreenColumns;

std::string CursorPosition(int row, int column) {
  char bytes[24] = {'\x1b', '['};
  char* const last = bytes + sizeof bytes - 1;
  char* end = bytes + 2;
  if (row != 1 || column != 1) end = std::to_chars(end, last, row).ptr;
  if (column != 1) {
    *end++ = ';';
    end = std::to_chars(end, last, column).ptr;
  }
  *end++ = 'H';
  return std::string(bytes, end);
}

void Keep(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

void Painter::PlaceCursor(const console::Screen& screen, TerminalView& view,
                          std::string& out) const {
  const int row = screen.row();
  const int column = std::min(screen.column(), kScreenColumns);
  if (screen.cursor_shape() == CursorShape::kHidden) {
    // Even hidden, the terminal's cursor stands at the output position: raw
    // output (the error report) appears there. Just past a full row it may
    // stay past it.
    if (!(screen.column() > kScreenColumns && view.cursor.row == row &&
          view.cursor.column > kScreenColumns)) {
      MoveTo(view, row, column, out);
    }
    return;
  }
  // The model's line is a thin line at the cell's bottom: an underline
  // cursor. Terminals have no half block but a full one, except the Linux
  // console, which has its own sequence with a real lower half.
  const bool line = screen.cursor_shape() == CursorShape::kLine;
  const int shape = line ? 4 : 2;
  if (view.shape != shape) {
    if (traits_.linux_console) {
      out += line ? "\x1b[?2c" : "\x1b[?4c";
    } else {
      out += "\x1b[" + std::to_string(shape) + " q";
    }
    view.shape = shape;
  }
  MoveTo(view, row, column, out);
  if (view.visible != true) {
    out += "\x1b[?25h";
    view.visible = true;
  }
}

void Painter::MoveTo(const ShownRow& cells, TerminalCursor& cursor, int row, int column,
                     std::string& out) const {
  if (cursor.row == row && cursor.column == column) return;
  std::string best = CursorPosition(row - top_ + 1, column);
  if (cursor.row != 0) {
    std::string vertical;
    int from = cursor.column;
    if (row > cursor.row) {
      // Line feeds never scroll here: the target row is on the grid's part
      // on the terminal, and no scroll region is left set.
      const int down = row - cursor.row;
      vertical = down <= 3 ? std::string(down, '\n') : Csi(down, 'B');
    } else if (row < cursor.row) {
      vertical = Csi(cursor.row - row, 'A');
    }
    // Past column 80 the column after a vertical move differs between an
    // 80-column terminal (pending wrap at 80) and a wider one (at 81).
    if (row != cursor.row && from > kScreenColumns) from = 0;
    Keep(best, vertical + HorizontalMove(cells, cursor.pen, from, column));
  }
  out += best;
  cursor.row = row;
  cursor.column = column;
}

std::string Painter::HorizontalMove(const ShownRow& cells, const Pen& pen, int from, int to) const {
  if (from == to) return "";
  auto forward = [&](int start) {
    std::string best = Csi(to - start, 'C');
    // Writing the cells in between again is shorter for short gaps; only
    // cells the pen draws as they are shown will do.
    if (to - start <= 6 && pen.known) {
      std::string through;
      for (int c = start; c < to; ++c) {
        const ShownCell& cell = cells[c - 1];
        const bool same_pen =
            cell.known && Background(cell.attribute) == pen.background &&
            (cell.character == ' ' ||
             (Foreground(cell.attribute) == pen.foreground && Blinks(cell.attribute) == pen.blink));
        if (!same_pen) return best;
        AppendGlyph(cell.character, through);
      }
      Keep(best, std::move(through));
    }
    return best;
  };
  std::string best = to == 1 ? "\r" : Csi(to, 'G');
  if (to > 1) Keep(best, std::string("\r").append(forward(1)));
  if (from >= 1 && from <= kScreenColumns) {
    if (to > from) {
      Keep(best, forward(from));
    } else {
      const int back = from - to;
      Keep(best, back <= 3 ? std::string(back, '\b') : Csi(back, 'D'));
    }
  }
  return best;
}

}  // namespace vt
