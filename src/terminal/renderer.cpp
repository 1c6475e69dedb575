#include "terminal/renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "terminal/colour.h"
#include "terminal/cp437.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

using console::Cell;
using console::CursorShape;
using console::kScreenColumns;
using console::kScreenRows;
using console::kWindowBottom;
using console::kWindowTop;

constexpr std::string_view kNotice = "Please make the terminal at least 80 x 25.";

int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
std::uint32_t RowBit(int row) { return std::uint32_t{1} << (row - 1); }
std::string Csi(int count, char final_byte) {
  std::string s = "\x1b[";
  if (count != 1) s += std::to_string(count);
  s += final_byte;
  return s;
}

std::string CursorPosition(int row, int column) {
  std::string s = "\x1b[";
  if (row != 1 || column != 1) s += std::to_string(row);
  if (column != 1) s += ';' + std::to_string(column);
  s += 'H';
  return s;
}

void Keep(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

bool IsBlank(std::uint8_t character) { return character == ' ' || character == 0; }
int Background(std::uint8_t attribute) { return (attribute >> 4) & 7; }
int Foreground(std::uint8_t attribute) { return attribute & 15; }
bool Blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

// A model cell as the terminal would show it.
Cell Visible(const Cell& cell) {
  if (IsBlank(cell.character)) return Cell{' ', static_cast<std::uint8_t>(cell.attribute & 0x70)};
  return cell;
}

}  // namespace


Renderer::Renderer(TerminalTraits traits) : traits_(traits) {}

bool Renderer::GridFits() const { return rows_ >= kScreenRows && columns_ >= kScreenColumns; }

void Renderer::Resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  // Terminals differ in what they keep and where when the size changes
  // (some reflow, some scroll): nothing shown can be trusted any more.
  Forget();
  notice_shown_ = false;
  clear_needed_ = true;
}

void Renderer::Invalidate() {
  Forget();
  notice_shown_ = false;
  invalidated_ = true;
}

void Renderer::Forget() { view_ = View{}; }

void Renderer::ShowNotice(std::string& out) {
  out += "\x1b[0m\x1b[2J\x1b[H";
  out += kNotice;
  out += "\x1b[?25l";
  Forget();
  view_.pen = Pen{true, std::nullopt, std::nullopt, false};
  view_.visible = false;
  notice_shown_ = true;
  clear_needed_ = true;
}

void Renderer::Render(const console::Screen& screen, std::string& out) {
  if (raw_written_) return;
  const std::uint32_t scrolls = screen.scroll_count() - scroll_count_;
  const bool model_cleared = screen.clear_count() != clear_count_;
  clear_count_ = screen.clear_count();
  scroll_count_ = screen.scroll_count();
  if (!GridFits()) {
    if (!notice_shown_) ShowNotice(out);
    return;
  }

  std::uint32_t changed = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (screen.row_changes(row) != seen_changes_[row - 1]) changed |= RowBit(row);
  }
  const int clear_background = Background(screen.clear_attribute());
  const bool larger = rows_ > kScreenRows || columns_ > kScreenColumns;
  // ED blanks cells the model never touched, which must keep what the
  // terminal had, unless the model itself was cleared since.
  const bool may_clear = clear_needed_ || model_cleared || screen.all_touched();
  // On a larger terminal a cleared model leaves nothing of earlier output
  // beside or below the grid.
  const bool must_clear =
      clear_needed_ || (larger && (model_cleared || invalidated_) && may_clear &&
                        view_.outside_background != clear_background);

  auto finish = [&](View& view, std::string& bytes) {
    if (screen.cursor_shape() == CursorShape::kHidden && view.visible != false) {
      bytes += "\x1b[?25l";
      view.visible = false;
    }
    Paint(screen, view, changed, bytes);
    PlaceCursor(screen, view, bytes);
  };

  if (must_clear) {
    ClearTerminal(view_, clear_background, out);
    finish(view_, out);
  } else {
    // The plain way on the view itself, the rows it paints kept: a typed
    // key touches one row, and copying the whole view for it would cost
    // more than the paint.
    const std::uint32_t painted = view_.stale | changed;
    for (int row = 1; row <= kScreenRows; ++row) {
      if (painted & RowBit(row)) {
        std::copy_n(view_.cells.begin() + Index(row, 1), kScreenColumns,
                    saved_rows_[row - 1].begin());
      }
    }
    const RowSnapshot before = Save(view_, 1);
    const std::optional<int> outside_before = view_.outside_background;
    const std::optional<bool> visible_before = view_.visible;
    const std::optional<int> shape_before = view_.shape;
    std::string plain;
    finish(view_, plain);
    // Each other way costs at least its own sequence: a clear 4 bytes, a
    // scroll 14. Cheaper plain updates (typing) are not weighed against them.
    const bool try_clear = may_clear && plain.size() > 4;
    const bool try_scroll = !model_cleared && scrolls >= 1 && scrolls < kWindowBottom &&
                            plain.size() > 14 && traits_.scroll_region;
    if (try_clear || try_scroll) {
      View original = view_;
      for (int row = 1; row <= kScreenRows; ++row) {
        if (painted & RowBit(row)) {
          std::copy(saved_rows_[row - 1].begin(), saved_rows_[row - 1].end(),
                    original.cells.begin() + Index(row, 1));
        }
      }
      Restore(original, before);
      original.outside_background = outside_before;
      original.visible = visible_before;
      original.shape = shape_before;
      original.stale = painted & ~changed;
      auto consider = [&](View& view, std::string& bytes) {
        if (bytes.size() < plain.size()) {
          view_ = view;
          plain = std::move(bytes);
        }
      };
      if (try_clear) {
        View view = original;
        std::string bytes;
        ClearTerminal(view, clear_background, bytes);
        finish(view, bytes);
        consider(view, bytes);
      }
      if (try_scroll) {
        View view = original;
        std::string bytes;
        ScrollWindow(view, static_cast<int>(scrolls),
                     Background(screen.At(kWindowBottom, 1).attribute), bytes);
        finish(view, bytes);
        consider(view, bytes);
      }
    }
    out += plain;
  }
  for (int row = 1; row <= kScreenRows; ++row) seen_changes_[row - 1] = screen.row_changes(row);
  clear_needed_ = false;
  invalidated_ = false;
}

Renderer::RowSnapshot Renderer::Save(const View& view, int row) {
  RowSnapshot snapshot;
  std::copy_n(view.cells.begin() + Index(row, 1), kScreenColumns, snapshot.cells.begin());
  snapshot.row = view.row;
  snapshot.column = view.column;
  snapshot.pen = view.pen;
  return snapshot;
}

void Renderer::Restore(View& view, const RowSnapshot& snapshot) {
  view.row = snapshot.row;
  view.column = snapshot.column;
  view.pen = snapshot.pen;
}

void Renderer::Paint(const console::Screen& screen, View& view, std::uint32_t changed,
                     std::string& out) const {
  const std::uint32_t rows = view.stale | changed;
  view.stale = 0;
  if (rows == 0) return;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (rows & RowBit(row)) FillRow(screen, view, row, out);
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    if (rows & RowBit(row)) OverlayRow(screen, view, row, out);
  }
}

std::string Renderer::EraseSequence(const View& view, int from, int to, int background) const {
  if (!traits_.background_erase) return "";
  // On a wider terminal EL also blanks beyond the grid; only where that is
  // in the same background already.
  if (to == kScreenColumns && traits_.erase_line &&
      (columns_ == kScreenColumns || view.outside_background == background)) {
    return "\x1b[K";
  }
  if (traits_.erase_characters) return Csi(to - from + 1, 'X');
  return "";
}

void Renderer::FillRow(const console::Screen& screen, View& view, int row,
                       std::string& out) const {
  if (!traits_.background_erase || !(traits_.erase_characters || traits_.erase_line)) return;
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
      const Shown& shown = view.cells[Index(row, end)];
      if (want.character == ' ' &&
          !(shown.known && shown.character == ' ' && shown.attribute == want.attribute)) {
        ++blanks_to_paint;
      }
      ++end;
    }
    const int from = column;
    const int to = end - 1;
    column = end;
    // An erase and the move to it cost at least six bytes: a fill of fewer
    // blanks never wins.
    if (blanks_to_paint < 6) continue;
    const std::string erase = EraseSequence(view, from, to, background);
    if (erase.empty()) continue;
    // The row's glyphs and blanks placed with and without this fill, each
    // from a cursor elsewhere; the fill itself from where the cursor is,
    // which after the fill of the row above is one line feed away.
    const RowSnapshot snapshot = Save(view, row);
    auto take_back = [&] {
      std::copy(snapshot.cells.begin(), snapshot.cells.end(), view.cells.begin() + Index(row, 1));
      Restore(view, snapshot);
    };
    auto fill = [&](std::string& bytes) {
      MoveTo(view, row, from, bytes);
      SetBackground(view, background, bytes);
      bytes += erase;
      for (int c = from; c <= to; ++c) {
        view.cells[Index(row, c)] = Shown{true, ' ', static_cast<std::uint8_t>(background << 4)};
      }
    };
    std::string without;
    view.row = 0;
    OverlayRow(screen, view, row, without);
    take_back();
    std::string with;
    fill(with);
    view.row = 0;
    OverlayRow(screen, view, row, with);
    take_back();
    if (with.size() < without.size()) fill(out);
  }
}

void Renderer::OverlayRow(const console::Screen& screen, View& view, int row,
                          std::string& out) const {
  int rejected_until = 0;
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!screen.touched(row, column)) continue;
    const Cell want = Visible(screen.At(row, column));
    Shown& have = view.cells[Index(row, column)];
    if (have.known && have.character == want.character && have.attribute == want.attribute) {
      continue;
    }
    auto differs = [&](int c) {
      const Shown& shown = view.cells[Index(row, c)];
      return !(shown.known && shown.character == want.character &&
               shown.attribute == want.attribute);
    };
    if (want.character == ' ' && column >= rejected_until) {
      // A run of blanks of one background goes with one erase when that is
      // shorter than writing them: to the line's end (EL) or of so many
      // characters (ECH, which leaves the cursor where it is).
      int end = column;
      int differing = 0;
      while (end <= kScreenColumns && screen.touched(row, end) &&
             Visible(screen.At(row, end)) == want) {
        if (differs(end)) ++differing;
        ++end;
      }
      const int background = Background(want.attribute);
      const std::string erase = EraseSequence(view, column, end - 1, background);
      std::string weighed = erase;
      if (!erase.empty() && erase != "\x1b[K" && end <= kScreenColumns) {
        weighed += Csi(end - column, 'C');  // the way on, roughly
      }
      if (!erase.empty() && static_cast<int>(weighed.size()) < differing) {
        MoveTo(view, row, column, out);
        SetBackground(view, background, out);
        out += erase;
        for (int c = column; c < end; ++c) {
          view.cells[Index(row, c)] = Shown{true, ' ', want.attribute};
        }
        column = end - 1;
        continue;
      }
      rejected_until = end;  // the rest of this run is no better
    }
    MoveTo(view, row, column, out);
    if (want.character == ' ') {
      SetBackground(view, Background(want.attribute), out);
    } else {
      SetPen(view, Foreground(want.attribute), Background(want.attribute), Blinks(want.attribute),
             out);
    }
    AppendGlyph(want.character, out);
    have = Shown{true, want.character, want.attribute};
    ++view.column;
    if (!traits_.repeat || want.character == ' ') continue;
    // The same glyph in the cells after it: REP writes them all at once.
    int end = column + 1;
    while (end <= kScreenColumns && screen.touched(row, end) &&
           Visible(screen.At(row, end)) == want && differs(end)) {
      ++end;
    }
    const int run = end - column;
    if (run < kRepeatAtLeast) continue;
    out += Csi(run - 1, 'b');
    for (int c = column + 1; c < end; ++c) {
      view.cells[Index(row, c)] = Shown{true, want.character, want.attribute};
    }
    view.column += run - 1;
    column = end - 1;
  }
}

void Renderer::PlaceCursor(const console::Screen& screen, View& view, std::string& out) const {
  const int row = screen.row();
  const int column = std::min(screen.column(), kScreenColumns);
  if (screen.cursor_shape() == CursorShape::kHidden) {
    // Even hidden, the terminal's cursor stands at the output position: raw
    // output (the error report) appears there. Just past a full row it may
    // stay past it.
    if (!(screen.column() > kScreenColumns && view.row == row && view.column > kScreenColumns)) {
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

void Renderer::MoveTo(View& view, int row, int column, std::string& out) const {
  if (view.row == row && view.column == column) return;
  std::string best = CursorPosition(row, column);
  if (view.row != 0) {
    std::string vertical;
    int from = view.column;
    if (row > view.row) {
      // Line feeds never scroll here: the target row is on the grid, which
      // lies within the terminal, and no scroll region is left set.
      const int down = row - view.row;
      vertical = down <= 3 ? std::string(down, '\n') : Csi(down, 'B');
    } else if (row < view.row) {
      vertical = Csi(view.row - row, 'A');
    }
    // Past column 80 the column after a vertical move differs between an
    // 80-column terminal (pending wrap at 80) and a wider one (at 81).
    if (row != view.row && from > kScreenColumns) from = 0;
    Keep(best, vertical + HorizontalMove(view, row, from, column));
  }
  out += best;
  view.row = row;
  view.column = column;
}

std::string Renderer::HorizontalMove(const View& view, int row, int from, int to) const {
  if (from == to) return "";
  auto forward = [&](int start) {
    std::string best = Csi(to - start, 'C');
    // Writing the cells in between again is shorter for short gaps; only
    // cells the pen draws as they are shown will do.
    if (to - start <= 6 && view.pen.known) {
      std::string through;
      for (int c = start; c < to; ++c) {
        const Shown& cell = view.cells[Index(row, c)];
        const bool same_pen =
            cell.known && Background(cell.attribute) == view.pen.background &&
            (cell.character == ' ' || (Foreground(cell.attribute) == view.pen.foreground &&
                                       Blinks(cell.attribute) == view.pen.blink));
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

void Renderer::SetPen(View& view, std::optional<int> foreground, int background,
                      std::optional<bool> blink, std::string& out) const {
  Pen& pen = view.pen;
  auto join = [](const std::vector<std::string>& parts) {
    std::string s = "\x1b[";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) s += ';';
      s += parts[i];
    }
    return s + 'm';
  };
  std::vector<std::string> changes;
  if (pen.known) {
    if (foreground && pen.foreground != foreground) {
      changes.push_back(PenParameter(traits_, *foreground, true));
    }
    if (pen.background != background) {
      changes.emplace_back(PenParameter(traits_, background, false));
    }
    if (blink && pen.blink != *blink) changes.emplace_back(*blink ? "5" : "25");
    if (changes.empty()) return;
  }
  std::vector<std::string> reset = {"0"};
  if (foreground) reset.push_back(PenParameter(traits_, *foreground, true));
  reset.emplace_back(PenParameter(traits_, background, false));
  if (blink.value_or(false)) reset.emplace_back("5");
  const std::string by_change = pen.known ? join(changes) : std::string();
  const std::string by_reset = join(reset);
  if (pen.known && by_change.size() <= by_reset.size()) {
    out += by_change;
    if (foreground) pen.foreground = foreground;
    if (blink) pen.blink = *blink;
  } else {
    out += by_reset;
    pen.foreground = foreground;
    pen.blink = blink.value_or(false);
  }
  pen.background = background;
  pen.known = true;
}

void Renderer::ClearTerminal(View& view, int background, std::string& out) const {
  // Terminals erase in the current background (background colour erase).
  SetBackground(view, background, out);
  out += "\x1b[2J";
  // Without background colour erase the cleared cells show the terminal's
  // own background: not known as any of ours.
  view.cells.fill(traits_.background_erase
                      ? Shown{true, ' ', static_cast<std::uint8_t>(background << 4)}
                      : Shown{});
  view.outside_background = background;
  view.stale = kAllRows;
}

void Renderer::ScrollWindow(View& view, int lines, int background, std::string& out) const {
  // A scroll region of the text window; setting it puts the cursor at the
  // top left, where deleting lines pulls the rows below up and brings blank
  // ones in at the region's bottom, in the current background. Every
  // terminal knows delete-line; the Linux console has no scroll-up.
  SetBackground(view, background, out);
  out += "\x1b[" + std::to_string(kWindowTop) + ';' + std::to_string(kWindowBottom) + 'r';
  out += Csi(lines, 'M');
  out += "\x1b[r";
  for (int row = kWindowTop; row <= kWindowBottom; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      view.cells[Index(row, column)] =
          row + lines <= kWindowBottom ? view.cells[Index(row + lines, column)]
          : traits_.background_erase ? Shown{true, ' ', static_cast<std::uint8_t>(background << 4)}
                                     : Shown{};
    }
    view.stale |= RowBit(row);
  }
  view.row = 1;
  view.column = 1;
}

void Renderer::AppendGlyph(std::uint8_t code, std::string& out) const {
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

}  // namespace terminal
