#include "vt/painter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "vt/cp437.h"
#include "vt/utf8.h"

namespace vt {
namespace {

using console::Cell;
using console::kScreenColumns;
using console::kScreenRows;
using console::kWindowBottom;
using console::kWindowTop;

// REP is used for runs of at least so many of one glyph: shorter ones are
// no longer written out than as the glyph and the sequence.
constexpr int kRepeatAtLeast = 6;

bool IsBlank(std::uint8_t character) { return character == ' ' || character == 0; }

// A model cell as the terminal would show it.
Cell Visible(const Cell& cell) {
  if (IsBlank(cell.character)) return Cell{' ', static_cast<std::uint8_t>(cell.attribute & 0x70)};
  return cell;
}

bool Shows(const ShownCell& shown, const Cell& want) {
  return shown.known && shown.character == want.character && shown.attribute == want.attribute;
}

ShownCell BlankIn(int background) {
  return ShownCell{true, ' ', static_cast<std::uint8_t>(background << 4)};
}

}  // namespace

std::string Csi(int count, char final_byte) {
  char bytes[16] = {'\x1b', '['};
  char* end = bytes + 2;
  if (count != 1) end = std::to_chars(end, bytes + sizeof bytes - 1, count).ptr;
  *end++ = final_byte;
  return std::string(bytes, end);
}

namespace {

// The cells of a row that the terminal does not show as the model has them:
// the first and the last (first 0: none) and how many of them are blanks.
struct Differences {
  int first = 0;
  int last = 0;
  int blanks = 0;
};

Differences Compare(const console::Screen& screen, int row, const ShownRow& cells) {
  Differences found;
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!screen.touched(row, column)) continue;
    const Cell want = Visible(screen.At(row, column));
    if (Shows(cells[column - 1], want)) continue;
    if (found.first == 0) found.first = column;
    found.last = column;
    if (want.character == ' ') ++found.blanks;
  }
  return found;
}

}  // namespace

void Painter::Paint(const console::Screen& screen, TerminalView& view, std::uint32_t rows,
                    std::string& out) const {
  view.stale &= ~rows;
  if (rows == 0) return;
  // A row is mostly as shown but for a few cells (a key typed): those are
  // found once, and the steps below look at them only.
  std::array<Differences, kScreenRows> differences;
  for (int row = 1; row <= kScreenRows; ++row) {
    if ((rows & RowBit(row)) == 0) continue;
    Differences& found = differences[row - 1];
    found = Compare(screen, row, view.Row(row));
    // A fill needs six blanks to paint in one run of the row; one that is
    // made sends bytes, and changes what the row shows.
    if (found.blanks < 6) continue;
    const std::size_t sent = out.size();
    FillRow(screen, row, view.outside_background, view.Row(row), view.cursor, out);
    if (out.size() != sent) found = Compare(screen, row, view.Row(row));
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    const Differences& found = differences[row - 1];
    if ((rows & RowBit(row)) == 0 || found.first == 0) continue;
    OverlayRow(screen, row, view.outside_background, view.Row(row), view.cursor, out, found.first,
               found.last);
  }
}

std::string Painter::EraseSequence(std::optional<int> outside_background, int from, int to,
                                   int background) const {
  if (!traits_.background_erase) return "";
  // On a wider terminal EL also blanks beyond the grid; only where that is
  // in the same background already.
  if (to == kScreenColumns && traits_.erase_line &&
      (columns_ == kScreenColumns || outside_background == background)) {
    return "\x1b[K";
  }
  if (traits_.erase_characters) return Csi(to - from + 1, 'X');
  return "";
}

void Painter::FillRow(const console::Screen& screen, int row, std::optional<int> outside_background,
                      ShownRow& cells, TerminalCursor& cursor, std::string& out) const {
  if (!traits_.background_erase || !(traits_.erase_characters || traits_.erase_line)) return;
  // The row's glyphs and blanks placed over it as the last weighing left it
  // (with or without that fill): the next run's cost without its fill,
  // which needs no second overlay. From a cursor elsewhere, only the pen
  // of the cursor counts, and that is the one the last fill left.
  std::optional<std::size_t> as_left;
  // The trials' bytes, only counted: one buffer for them all.
  std::string trial_bytes;
  int column = 1;
  while (column <= kScreenColumns) {
    if (!screen.touched(row, column)) {
      ++column;
      continue;
    }
    // A run of touched cells of one background, glyphs and blanks.
    const int background = Background(screen.At(row, column).attribute);
    int end = column;
    int blanks_to_paint = 0;
    while (end <= kScreenColumns && screen.touched(row, end) &&
           Background(screen.At(row, end).attribute) == background) {
      const Cell want = Visible(screen.At(row, end));
      if (want.character == ' ' && !Shows(cells[end - 1], want)) ++blanks_to_paint;
      ++end;
    }
    const int from = column;
    const int to = end - 1;
    column = end;
    // An erase and the move to it cost at least six bytes: a fill of fewer
    // blanks never wins.
    if (blanks_to_paint < 6) continue;
    const std::string erase = EraseSequence(outside_background, from, to, background);
    if (erase.empty()) continue;
    auto fill = [&](ShownRow& fill_cells, TerminalCursor& fill_cursor, std::string& bytes) {
      MoveTo(fill_cells, fill_cursor, row, from, bytes);
      SetBackground(fill_cursor.pen, background, bytes);
      bytes += erase;
      for (int c = from; c <= to; ++c) fill_cells[c - 1] = BlankIn(background);
    };
    // The row's glyphs and blanks placed with and without this fill, each
    // from a cursor elsewhere; the fill itself from where the cursor is,
    // which after the fill of the row above is one line feed away. Each is
    // tried on a copy of the row and the cursor.
    std::size_t fill_size = 0;
    auto cost = [&](bool filled) {
      ShownRow trial_cells = cells;
      TerminalCursor trial_cursor = cursor;
      std::string& bytes = trial_bytes;
      bytes.clear();
      if (filled) fill(trial_cells, trial_cursor, bytes);
      fill_size = bytes.size();
      trial_cursor.row = 0;
      OverlayRow(screen, row, outside_background, trial_cells, trial_cursor, bytes, 1,
                 kScreenColumns);
      return bytes.size();
    };
    const std::size_t filled = cost(true);
    const std::size_t overlay_after_fill = filled - fill_size;
    const std::size_t unfilled = as_left ? *as_left : cost(false);
    if (filled < unfilled) {
      fill(cells, cursor, out);
      as_left = overlay_after_fill;
    } else {
      as_left = unfilled;
    }
  }
}

void Painter::OverlayRow(const console::Screen& screen, int row,
                         std::optional<int> outside_background, ShownRow& cells,
                         TerminalCursor& cursor, std::string& out, int first, int last) const {
  int rejected_until = 0;
  for (int column = first; column <= last; ++column) {
    if (!screen.touched(row, column)) continue;
    const Cell want = Visible(screen.At(row, column));
    ShownCell& have = cells[column - 1];
    if (Shows(have, want)) continue;
    if (want.character == ' ' && column >= rejected_until) {
      // A run of blanks of one background goes with one erase when that is
      // shorter than writing them: to the line's end (EL) or of so many
      // characters (ECH, which leaves the cursor where it is).
      int end = column;
      int differing = 0;
      while (end <= kScreenColumns && screen.touched(row, end) &&
             Visible(screen.At(row, end)) == want) {
        if (!Shows(cells[end - 1], want)) ++differing;
        ++end;
      }
      const int background = Background(want.attribute);
      // No erase is shorter than three bytes: a run of fewer blanks to
      // paint is written.
      const std::string erase = differing > 3
                                    ? EraseSequence(outside_background, column, end - 1, background)
                                    : std::string();
      std::size_t weighed = erase.size();
      if (!erase.empty() && erase != "\x1b[K" && end <= kScreenColumns) {
        weighed += Csi(end - column, 'C').size();  // the way on, roughly
      }
      if (!erase.empty() && static_cast<int>(weighed) < differing) {
        MoveTo(cells, cursor, row, column, out);
        SetBackground(cursor.pen, background, out);
        out += erase;
        for (int c = column; c < end; ++c) cells[c - 1] = ShownCell{true, ' ', want.attribute};
        column = end - 1;
        continue;
      }
      rejected_until = end;  // the rest of this run is no better
    }
    MoveTo(cells, cursor, row, column, out);
    if (want.character == ' ') {
      SetBackground(cursor.pen, Background(want.attribute), out);
    } else {
      SetPen(cursor.pen, Foreground(want.attribute), Background(want.attribute),
             Blinks(want.attribute), out);
    }
    AppendGlyph(want.character, out);
    have = ShownCell{true, want.character, want.attribute};
    ++cursor.column;
    if (!traits_.repeat || want.character == ' ') continue;
    // The same glyph in the cells after it: REP writes them all at once.
    int end = column + 1;
    while (end <= kScreenColumns && screen.touched(row, end) &&
           Visible(screen.At(row, end)) == want && !Shows(cells[end - 1], want)) {
      ++end;
    }
    const int run = end - column;
    if (run < kRepeatAtLeast) continue;
    out += Csi(run - 1, 'b');
    for (int c = column + 1; c < end; ++c)
      cells[c - 1] = ShownCell{true, want.character, want.attribute};
    cursor.column += run - 1;
    column = end - 1;
  }
}

void Painter::ClearTerminal(TerminalView& view, int background, std::string& out) const {
  // Terminals erase in the current background (background colour erase).
  SetBackground(view.cursor.pen, background, out);
  out += "\x1b[2J";
  // Without background colour erase the cleared cells show the terminal's
  // own background: not known as any of ours.
  for (ShownRow& row : view.rows)
    row.fill(traits_.background_erase ? BlankIn(background) : ShownCell{});
  view.outside_background = background;
  view.stale = kAllRows;
  ForgetHidden(view);
}

void Painter::ScrollWindow(TerminalView& view, int lines, int background, std::string& out) const {
  // A scroll region of the text window's rows on the terminal; setting it
  // puts the cursor at the terminal's top left, where deleting lines pulls
  // the rows below up and brings blank ones in at the region's bottom, in
  // the current background. Every terminal knows delete-line; the Linux
  // console has no scroll-up.
  const int first = std::max(kWindowTop, top_);
  SetBackground(view.cursor.pen, background, out);
  out += "\x1b[" + std::to_string(first - top_ + 1) + ';' +
         std::to_string(kWindowBottom - top_ + 1) + 'r';
  out += Csi(lines, 'M');
  out += "\x1b[r";
  for (int row = kWindowTop; row <= kWindowBottom; ++row) {
    if (row + lines <= kWindowBottom) {
      view.Row(row) = view.Row(row + lines);
    } else {
      view.Row(row).fill(traits_.background_erase ? BlankIn(background) : ShownCell{});
    }
    view.stale |= RowBit(row);
  }
  view.cursor.row = top_;
  view.cursor.column = 1;
  ForgetHidden(view);
}

std::uint32_t Painter::shown_rows() const {
  std::uint32_t rows = 0;
  for (int row = top_; row <= bottom(); ++row) rows |= RowBit(row);
  return rows;
}

void Painter::ForgetHidden(TerminalView& view) const {
  const std::uint32_t hidden = kAllRows & ~shown_rows();
  for (int row = 1; row <= kScreenRows; ++row) {
    if (hidden & RowBit(row)) view.Row(row).fill(ShownCell{});
  }
  view.stale |= hidden;
}

void Painter::ShiftWindow(TerminalView& view, int new_top, int background, std::string& out) const {
  if (new_top == top_) return;
  const bool up = new_top > top_;
  const int lines = up ? new_top - top_ : top_ - new_top;
  // A line deleted at the terminal's top pulls every row up and brings a
  // blank one in at its bottom; one inserted there pushes every row down.
  // Either way each row of the grid keeps what it showed.
  bool known = false;
  for (const ShownRow& row : view.rows) {
    for (const ShownCell& cell : row) known = known || cell.known;
  }
  if (known && (up ? traits_.scroll_region : traits_.insert_lines)) {
    MoveTo(view, top_, 1, out);
    SetBackground(view.cursor.pen, background, out);
    out += Csi(lines, up ? 'M' : 'L');
    const Painter shifted(traits_, columns_, rows_, new_top);
    for (int row = shifted.top_; row <= shifted.bottom(); ++row) {
      if (row >= top_ && row <= bottom()) continue;
      view.Row(row).fill(traits_.background_erase ? BlankIn(background) : ShownCell{});
      view.stale |= RowBit(row);
    }
    // Beyond the grid the line brought in has that background, or the
    // terminal's own.
    if (!traits_.background_erase || view.outside_background != background) {
      view.outside_background.reset();
    }
    view.cursor.row = new_top;
    view.cursor.column = 1;
    shifted.ForgetHidden(view);
    return;
  }
  // Without either, or with nothing known to keep, the terminal stays as it
  // is: each of its rows now stands for another row of the grid, to be
  // painted over what it shows.
  TerminalView moved = view;
  for (int row = 1; row <= kScreenRows; ++row) {
    const int before = row - new_top + top_;
    if (before >= 1 && before <= kScreenRows) {
      moved.Row(row) = view.Row(before);
    } else {
      moved.Row(row).fill(ShownCell{});
    }
  }
  moved.stale = kAllRows;
  if (moved.cursor.row != 0) moved.cursor.row += new_top - top_;
  view = moved;
  Painter(traits_, columns_, rows_, new_top).ForgetHidden(view);
}

void Painter::AppendGlyph(std::uint8_t code, std::string& out) const {
  if (code >= 32 && code <= 126) {
    out += static_cast<char>(code);
    return;
  }
  if (code == 0) {
    out += ' ';
    return;
  }
  if (!traits_.utf8) {
    out += '?';
    return;
  }
  AppendUtf8(Cp437Glyph(code), out);
}

}  // namespace vt
