// The painter's cursor: its shape, its visibility and the shortest way to a
// cell.

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "vt/painter.h"

namespace vt {
namespace {

using console::CursorShape;
using console::kScreenColumns;

// The bytes of one way to a cell, on the stack: the ways are many and
// short (a cursor position, a vertical move and a horizontal one, or at
// most six glyphs written again, of up to three bytes each). A way that
// would not fit is never the one kept: it counts as longer than any other.
class Way {
 public:
  std::size_t size() const { return overflowed_ ? kTooLong : size_; }
  void Add(char c) {
    if (size_ == kCapacity) {
      overflowed_ = true;
      return;
    }
    bytes_[size_++] = c;
  }
  void Add(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) Add(c);
  }
  void Add(const Way& other) {
    overflowed_ = overflowed_ || other.overflowed_;
    for (std::size_t i = 0; i < other.size_; ++i) Add(other.bytes_[i]);
  }
  void AddNumber(int number) {
    const std::to_chars_result written = std::to_chars(bytes_ + size_, bytes_ + kCapacity, number);
    if (written.ec != std::errc{}) {
      overflowed_ = true;
      return;
    }
    size_ = static_cast<std::size_t>(written.ptr - bytes_);
  }
  // CSI with a count (left out when 1) and a final byte, as Csi.
  void AddCsi(int count, char final_byte) {
    Add('\x1b');
    Add('[');
    if (count != 1) AddNumber(count);
    Add(final_byte);
  }
  void AddCursorPosition(int row, int column) {
    Add('\x1b');
    Add('[');
    if (row != 1 || column != 1) AddNumber(row);
    if (column != 1) {
      Add(';');
      AddNumber(column);
    }
    Add('H');
  }
  // The one kept of two: the shorter, or the first of equals.
  void Keep(const Way& candidate) {
    if (candidate.size() < size()) *this = candidate;
  }
  void AppendTo(std::string& out) const { out.append(bytes_, size_); }

 private:
  static constexpr std::size_t kCapacity = 48;
  static constexpr std::size_t kTooLong = ~std::size_t{0};
  char bytes_[kCapacity];
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

// The shortest way forward along a row from column from to to: CUF, or the
// cells in between written again.
Way Forward(const Painter& painter, const ShownRow& cells, const Pen& pen, int from, int to) {
  Way best;
  best.AddCsi(to - from, 'C');
  // Writing the cells in between again is shorter for short gaps; only
  // cells the pen draws as they are shown will do.
  if (to - from > 6 || !pen.known) return best;
  Way through;
  std::string glyph;
  for (int c = from; c < to; ++c) {
    const ShownCell& cell = cells[c - 1];
    const bool same_pen = cell.known && Background(cell.attribute) == pen.background &&
                          (cell.character == ' ' || (Foreground(cell.attribute) == pen.foreground &&
                                                     Blinks(cell.attribute) == pen.blink));
    if (!same_pen) return best;
    glyph.clear();
    painter.AppendGlyph(cell.character, glyph);
    for (char byte : glyph) through.Add(byte);
  }
  best.Keep(through);
  return best;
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
  Way best;
  best.AddCursorPosition(row - top_ + 1, column);
  if (cursor.row != 0) {
    Way relative;
    int from = cursor.column;
    if (row > cursor.row) {
      // Line feeds never scroll here: the target row is on the grid's part
      // on the terminal, and no scroll region is left set.
      const int down = row - cursor.row;
      if (down <= 3) {
        relative.Add(static_cast<std::size_t>(down), '\n');
      } else {
        relative.AddCsi(down, 'B');
      }
    } else if (row < cursor.row) {
      relative.AddCsi(cursor.row - row, 'A');
    }
    // Past column 80 the column after a vertical move differs between an
    // 80-column terminal (pending wrap at 80) and a wider one (at 81).
    if (row != cursor.row && from > kScreenColumns) from = 0;
    if (from != column) {
      // The shortest way along the row: to the column, by carriage return
      // and a way forward, or from where the cursor is.
      Way along;
      if (column == 1) {
        along.Add('\r');
      } else {
        along.AddCsi(column, 'G');
        Way from_start;
        from_start.Add('\r');
        from_start.Add(Forward(*this, cells, cursor.pen, 1, column));
        along.Keep(from_start);
      }
      if (from >= 1 && from <= kScreenColumns) {
        Way from_here;
        if (column > from) {
          from_here = Forward(*this, cells, cursor.pen, from, column);
        } else if (const int back = from - column; back <= 3) {
          from_here.Add(static_cast<std::size_t>(back), '\b');
        } else {
          from_here.AddCsi(back, 'D');
        }
        along.Keep(from_here);
      }
      relative.Add(along);
    }
    best.Keep(relative);
  }
  best.AppendTo(out);
  cursor.row = row;
  cursor.column = column;
}

}  // namespace vt
