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

  bool all_touched = true;
  for (int row = 1; row <= kScreenRows && all_touched; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!screen.touched(row, column)) {
        all_touched = false;
        break;
      }
    }
  }
  const int clear_background = Background(screen.clear_attribute());
  const bool larger = rows_ > kScreenRows || columns_ > kScreenColumns;
  // ED blanks cells the model never touched, which must keep what the
  // terminal had, unless the model itself was cleared since.
  const bool may_clear = clear_needed_ || model_cleared || all_touched;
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
    Paint(screen, view, bytes);
    PlaceCursor(screen, view, bytes);
  };

  View best_view;
  std::string best;
  bool have_best = false;
  auto consider = [&](View& view, std::string& bytes) {
    if (!have_best || bytes.size() < best.size()) {
      best_view = view;
      best = std::move(bytes);
      have_best = true;
    }
  };
  if (!must_clear) {
    View view = view_;
    std::string bytes;
    finish(view, bytes);
    consider(view, bytes);
  }
  // Each other way costs at least its own sequence: a clear 4 bytes, a
  // scroll 14. Cheaper plain updates (typing) are not weighed against them.
  if (may_clear && (!have_best || best.size() > 4)) {
    View view = view_;
    std::string bytes;
    ClearTerminal(view, clear_background, bytes);
    finish(view, bytes);
    consider(view, bytes);
  }
  if (!must_clear && !model_cleared && scrolls >= 1 && scrolls < kWindowBottom &&
      best.size() > 14) {
    View view = view_;
    std::string bytes;
    ScrollWindow(view, static_cast<int>(scrolls), Background(screen.At(kWindowBottom, 1).attribute),
                 bytes);
    finish(view, bytes);
    consider(view, bytes);
  }
  view_ = best_view;
  out += best;
  clear_needed_ = false;
  invalidated_ = false;
}

void Renderer::Paint(const console::Screen& screen, View& view, std::string& out) const {
  for (int row = 1; row <= kScreenRows; ++row) {
    int rejected_until = 0;
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!screen.touched(row, column)) continue;
      const Cell want = Visible(screen.At(row, column));
      Shown& have = view.cells[Index(row, column)];
      if (have.known && have.character == want.character && have.attribute == want.attribute) {
        continue;
      }
      if (want.character == ' ' && column >= rejected_until) {
        // A run of blanks of one background goes with one erase when that is
        // shorter than writing them: to the line's end (EL) or of so many
        // characters (ECH, which leaves the cursor where it is).
        int end = column;
        int differing = 0;
        while (end <= kScreenColumns && screen.touched(row, end) &&
               Visible(screen.At(row, end)) == want) {
          const Shown& shown = view.cells[Index(row, end)];
          if (!shown.known || shown.character != ' ' || shown.attribute != want.attribute) {
            ++differing;
          }
          ++end;
        }
        const int length = end - column;
        const int background = Background(want.attribute);
        // On a wider terminal EL also blanks beyond the grid; only where
        // that is in the same background already.
        const bool to_line_end = end > kScreenColumns && (columns_ == kScreenColumns ||
                                                          view.outside_background == background);
        std::string erase;
        if (to_line_end) {
          erase = "\x1b[K";
        } else {
          erase = Csi(length, 'X');
          if (end <= kScreenColumns) erase += Csi(length, 'C');  // the way on, roughly
        }
        if (static_cast<int>(erase.size()) < differing) {
          MoveTo(view, row, column, out);
          SetBackground(view, background, out);
          out += to_line_end ? erase : Csi(length, 'X');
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
    }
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
      changes.push_back(ColourParameter(traits_.colours, *foreground, true));
    }
    if (pen.background != background) {
      changes.emplace_back(ColourParameter(traits_.colours, background, false));
    }
    if (blink && pen.blink != *blink) changes.emplace_back(*blink ? "5" : "25");
    if (changes.empty()) return;
  }
  std::vector<std::string> reset = {"0"};
  if (foreground) reset.push_back(ColourParameter(traits_.colours, *foreground, true));
  reset.emplace_back(ColourParameter(traits_.colours, background, false));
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
  view.cells.fill(Shown{true, ' ', static_cast<std::uint8_t>(background << 4)});
  view.outside_background = background;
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
          row + lines <= kWindowBottom
              ? view.cells[Index(row + lines, column)]
              : Shown{true, ' ', static_cast<std::uint8_t>(background << 4)};
    }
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
