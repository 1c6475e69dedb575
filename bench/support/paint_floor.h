#ifndef ASTAVOLTRIX_BENCH_SUPPORT_PAINT_FLOOR_H_
#define ASTAVOLTRIX_BENCH_SUPPORT_PAINT_FLOOR_H_

// The fewest bytes that paint a given screen on an xterm-like terminal: the
// printable cells plus the control bytes for positions and colours, found by
// a shortest-path search over each row. The model:
//
// - The terminal's screen is erased first ("\e[H\e[2J", 7 bytes): a blank on
//   the default background (black) then needs nothing.
// - The pen is a foreground and a background. SGR sets it: "\e[" parameters
//   "m", parameters separated by ';'. A foreground costs 2 characters (3N,
//   9N, 39), a background 2 (4N, 49) or 3 (10N); or "0" (none at all when
//   both end at the defaults) resets both first. A blank may be drawn by any
//   pen with its background: its foreground cannot be seen.
// - A glyph costs its UTF-8 bytes; REP "\e[nb" repeats the last glyph n
//   times (3 bytes, plus n's digits when n > 1), when allowed.
// - ECH "\e[nX" blanks n cells in the pen's background and leaves the
//   cursor where it is; EL "\e[K" (3) blanks to the end of the row.
// - Moves: CUP "\e[r;cH" (";c" left out for column 1, "\e[H" for the
//   corner), CHA "\e[cG", CUF "\e[nC" (numbers of 1 left out), CR LF to the
//   next row's start (2), CUD "\e[B" down one (3), and free after a glyph in
//   the last column (the terminal wraps to the next row). Moves between rows
//   are planned from the previous row only; a row with nothing to paint
//   passes the cursor on as "elsewhere" (CUP).
// - At the end the cursor is placed where the screen has it, by CUP.
// Modes (alternate screen, cursor shape, keyboard protocols) are not part of
// the floor: a program's own figure includes them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace bench {

struct FloorCell {
  int glyph_bytes = 1;  // UTF-8 length of what the cell shows
  std::string glyph;    // for runs of one glyph
  bool blank = true;
  int foreground = 16;  // VGA colour number, 16 the terminal's default
  int background = 0;   // VGA colour number; the default counts as black (0)
};

struct FloorScreen {
  int rows = 25;
  int columns = 80;
  std::vector<FloorCell> cells;  // row by row
  int cursor_row = 1;            // 1-based
  int cursor_column = 1;
  const FloorCell& At(int row, int column) const { return cells[row * columns + column]; }
};

namespace floor_detail {

inline int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
// A count or a position of 1 is left out of a sequence.
inline int CountBytes(int n) { return n > 1 ? Digits(n) : 0; }

struct Pen {
  int foreground;
  int background;
  bool operator==(const Pen&) const = default;
};

inline int ForegroundBytes(int) { return 2; }
inline int BackgroundBytes(int colour) { return colour >= 8 ? 3 : 2; }

inline int SgrBytes(Pen from, Pen to) {
  if (from == to) return 0;
  int changed = 0;
  int count = 0;
  if (from.foreground != to.foreground) changed += ForegroundBytes(to.foreground), ++count;
  if (from.background != to.background) changed += BackgroundBytes(to.background), ++count;
  int best = 3 + changed + (count - 1);
  int reset = 0;
  int reset_count = 0;
  if (to.foreground != 16) reset += ForegroundBytes(to.foreground), ++reset_count;
  if (to.background != 0) reset += BackgroundBytes(to.background), ++reset_count;
  best = std::min(best, reset_count == 0 ? 3 : 3 + 1 + reset + reset_count);
  return best;
}

inline int CupBytes(int row, int column) {  // 0-based
  if (row == 0 && column == 0) return 3;
  return 3 + Digits(row + 1) + (column > 0 ? 1 + Digits(column + 1) : 0);
}

}  // namespace floor_detail

// The floor's byte count for `screen`, with or without REP.
inline long PaintFloor(const FloorScreen& screen, bool rep) {
  using namespace floor_detail;
  constexpr long kNone = std::numeric_limits<long>::max() / 4;
  const int columns = screen.columns;
  std::vector<Pen> pens = {{16, 0}};
  auto add_pen = [&](Pen pen) {
    if (std::find(pens.begin(), pens.end(), pen) == pens.end()) pens.push_back(pen);
  };
  for (const FloorCell& cell : screen.cells) {
    add_pen(cell.blank ? Pen{16, cell.background} : Pen{cell.foreground, cell.background});
  }
  const int pen_count = static_cast<int>(pens.size());
  // Cursor states: 0 elsewhere (on another row), 1 + k at column k of this
  // row, k == columns: after a glyph in the last column (wrap pending).
  const int cursors = columns + 2;
  auto index = [&](int column, int cursor, int pen) {
    return (column * cursors + cursor) * pen_count + pen;
  };
  std::vector<long> entry(static_cast<std::size_t>(cursors) * pen_count, kNone);
  entry[1 * pen_count + 0] = 7;  // erased, the cursor home, the default pen
  std::vector<long> cost;
  std::vector<long> at(pen_count);
  for (int row = 0; row < screen.rows; ++row) {
    cost.assign(static_cast<std::size_t>(columns + 1) * cursors * pen_count, kNone);
    for (int i = 0; i < cursors * pen_count; ++i) cost[i] = entry[i];
    auto relax = [&](int column, int cursor, int pen, long value) {
      long& slot = cost[index(column, cursor, pen)];
      slot = std::min(slot, value);
    };
    auto move = [&](int cursor, int column) {
      if (cursor == 0) return CupBytes(row, column);
      const int from = std::min(cursor - 1, columns - 1);
      if (from == column && cursor - 1 < columns) return 0;
      int best = CupBytes(row, column);
      best = std::min(best, 3 + CountBytes(column + 1));  // CHA
      if (column > from) best = std::min(best, 3 + CountBytes(column - from));  // CUF
      return best;
    };
    for (int column = 0; column < columns; ++column) {
      const FloorCell& cell = screen.At(row, column);
      const bool free = cell.blank && cell.background == 0;
      std::fill(at.begin(), at.end(), kNone);
      for (int cursor = 0; cursor < cursors; ++cursor) {
        for (int pen = 0; pen < pen_count; ++pen) {
          const long here = cost[index(column, cursor, pen)];
          if (here >= kNone) continue;
          if (free) relax(column + 1, cursor, pen, here);
          if (cursor - 1 > column) continue;  // the cursor never runs ahead
          at[pen] = std::min(at[pen], here + move(cursor, column));
        }
      }
      // Runs that start here: of one glyph, of blanks on one background.
      int same = 1;
      while (column + same < columns) {
        const FloorCell& next = screen.At(row, column + same);
        if (next.blank != cell.blank || next.background != cell.background ||
            (!cell.blank && (next.glyph != cell.glyph || next.foreground != cell.foreground))) {
          break;
        }
        ++same;
      }
      for (int from = 0; from < pen_count; ++from) {
        if (at[from] >= kNone) continue;
        for (int to = 0; to < pen_count; ++to) {
          const Pen pen = pens[to];
          if (pen.background != cell.background) continue;
          if (!cell.blank && pen.foreground != cell.foreground) continue;
          const long start = at[from] + SgrBytes(pens[from], pen);
          relax(column + 1, column + 2, to, start + cell.glyph_bytes);
          if (rep) {
            for (int n = 2; n <= same; ++n) {
              relax(column + n, column + n + 1, to, start + cell.glyph_bytes + 3 + CountBytes(n - 1));
            }
          }
          if (cell.blank) {
            for (int n = 1; n <= same; ++n) relax(column + n, column + 1, to, start + 3 + CountBytes(n));
            if (column + same == columns) relax(columns, column + 1, to, start + 3);
          }
        }
      }
    }
    std::fill(entry.begin(), entry.end(), kNone);
    for (int cursor = 0; cursor < cursors; ++cursor) {
      for (int pen = 0; pen < pen_count; ++pen) {
        const long value = cost[index(columns, cursor, pen)];
        if (value >= kNone) continue;
        auto to = [&](int next, long extra) {
          long& slot = entry[next * pen_count + pen];
          slot = std::min(slot, value + extra);
        };
        to(0, 0);
        if (cursor == 0) continue;
        to(1, 2);                                             // CR LF
        if (cursor == columns + 1) to(1, 0);                  // the wrap
        to(1 + std::min(cursor - 1, columns - 1), 3);         // CUD
      }
    }
  }
  // The cursor placed last; entry holds the states past the last row, so the
  // cursor's row is never this one: a CUP, unless it is already there.
  long best = kNone;
  for (int cursor = 0; cursor < cursors; ++cursor) {
    for (int pen = 0; pen < pen_count; ++pen) {
      const long value = entry[cursor * pen_count + pen];
      if (value < kNone) {
        best = std::min(best, value + CupBytes(screen.cursor_row - 1, screen.cursor_column - 1));
      }
    }
  }
  return best;
}

}  // namespace bench

#endif  // ASTAVOLTRIX_BENCH_SUPPORT_PAINT_FLOOR_H_
