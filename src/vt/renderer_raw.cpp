// The renderer's text outside the model (the error report) and its end.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "vt/renderer.h"

namespace vt {
namespace {

bool IsBlankCode(std::uint8_t character) { return character == ' ' || character == 0; }

}  // namespace

void Renderer::RawLineFeed(std::string& out) {
  if (view_.cursor.row == 0) return;
  // The cursor's row counts as the grid does; the terminal's last row is
  // that of the grid's window's last.
  if (view_.cursor.row < top_ + rows_ - 1) {
    ++view_.cursor.row;
  } else {
    // The terminal scrolled as a whole: the grid is no longer where it was;
    // the cursor and the modes are as they were.
    TerminalView scrolled;
    scrolled.cursor = view_.cursor;
    scrolled.visible = view_.visible;
    scrolled.shape = view_.shape;
    view_ = scrolled;
  }
  view_.cursor.column = 1;
  if (view_.cursor.row == console::kKeyLabelRow && key_labels_ && ShowsRow(console::kKeyLabelRow)) {
    // The report goes on on the key-label row: the row is the report's from
    // here, blanked first, so that no field of the line stays beside it
    // (the release would blank the line anyway).
    out.append(console::kScreenColumns, ' ');
    out += '\r';
    for (ShownCell& cell : view_.Row(console::kKeyLabelRow)) cell.known = false;
    view_.stale |= RowBit(console::kKeyLabelRow);
  }
}

void Renderer::RenderRaw(std::string_view text, std::string& out) {
  // Not behind the notice: a line of its own, as the shell's next words
  // will be.
  if (notice_shown_ && !raw_written_) out += "\r\n";
  raw_written_ = true;
  const Painter painter = this->painter();
  for (char byte : text) {
    // The text wraps at the grid's width, also on a wider terminal.
    if (view_.cursor.row != 0 && view_.cursor.column > console::kScreenColumns) {
      out += "\r\n";
      RawLineFeed(out);
    }
    painter.AppendGlyph(static_cast<std::uint8_t>(byte), out);
    TerminalCursor& cursor = view_.cursor;
    if (cursor.row == 0) continue;
    if (cursor.row <= console::kScreenRows) {
      view_.At(cursor.row, cursor.column).known = false;
      view_.stale |= RowBit(cursor.row);
    }
    ++cursor.column;
  }
  if (view_.cursor.row == 0 && !text.empty()) {
    // Written at a cursor not known: any cell may have been covered.
    for (ShownRow& row : view_.rows) {
      for (ShownCell& cell : row) cell.known = false;
    }
    view_.stale = kAllRows;
  }
}

void Renderer::RenderRawLineEnd(std::string& out) {
  raw_written_ = true;
  out += "\r\n";
  RawLineFeed(out);
}

void Renderer::RenderRelease(const console::Screen& screen, std::string& out,
                             bool program_ends_itself) {
  // Below the program's last words the terminal gets its own colours back,
  // so that the shell goes on on its own background, not on the program's.
  constexpr std::string_view kOwnColoursBelow = "\x1b[0m\x1b[J";
  if (GridFits() && raw_written_) PaintRowsBesideRaw(screen, out);
  if (GridFits() && !raw_written_) {
    const Painter painter = this->painter();
    const int row = screen.row();
    const int column = std::min(screen.column(), console::kScreenColumns);
    GridPlace below = BelowLastWords(screen);
    // A window of the grid: what is above it is off the terminal.
    if (below.row < top_) below = {top_, 1};
    if (below.row <= painter.bottom()) {
      painter.MoveTo(view_, below.row, below.column, out);
      out += kOwnColoursBelow;
      view_.cursor.pen = Pen{true, std::nullopt, std::nullopt, false};
      for (int r = below.row; r <= painter.bottom(); ++r) {
        for (int c = r == below.row ? below.column : 1; c <= console::kScreenColumns; ++c) {
          view_.At(r, c).known = false;
        }
      }
    }
    painter.MoveTo(view_, row, column, out);
  } else {
    // After the report the cursor stands behind it, on the line after it
    // once the report has ended its last line.
    if (notice_shown_ && !raw_written_ && program_ends_itself) AppendLastWords(screen, out);
    out += kOwnColoursBelow;
  }
  // What the mode undos leave.
  view_.cursor.pen = Pen{true, std::nullopt, std::nullopt, false};
  view_.shape = std::nullopt;
  view_.visible = true;
}

void Renderer::PaintRowsBesideRaw(const console::Screen& screen, std::string& out) {
  const TerminalCursor behind_report = view_.cursor;
  // A cursor not known, or waiting to wrap, could not be put back.
  if (behind_report.row == 0 || behind_report.column > console::kScreenColumns) return;
  std::uint32_t rows = 0;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    if (screen.row_changes(row) == seen_changes_[row - 1]) continue;
    const ShownRow& shown = view_.Row(row);
    if (std::all_of(shown.begin(), shown.end(), [](const ShownCell& cell) { return cell.known; })) {
      rows |= RowBit(row);
    }
    seen_changes_[row - 1] = screen.row_changes(row);
  }
  if (rows == 0) return;
  // Only these rows: the ones the report covered stay as they are.
  const Painter painter = this->painter();
  painter.Paint(screen, view_, rows, out);
  painter.MoveTo(view_, behind_report.row, behind_report.column, out);
}

// Where the program's last words end: the cell after the last one that
// shows a glyph, or the start of the row below it when the output position
// does not stand on that row behind them.
Renderer::GridPlace Renderer::BelowLastWords(const console::Screen& screen) {
  auto shows_glyph = [&](int row, int column) {
    return screen.touched(row, column) && !IsBlankCode(screen.At(row, column).character);
  };
  int last = console::kScreenRows;
  auto row_shows = [&](int row, int from) {
    for (int column = from; column <= console::kScreenColumns; ++column) {
      if (shows_glyph(row, column)) return true;
    }
    return false;
  };
  while (last >= 1 && !row_shows(last, 1)) --last;
  const int column = std::min(screen.column(), console::kScreenColumns + 1);
  if (last == screen.row() && column <= console::kScreenColumns && !row_shows(last, column)) {
    return {last, column};
  }
  // Rows the program never wrote on are the terminal's as they were.
  int first_touched = 1;
  auto row_touched = [&](int row) {
    for (int c = 1; c <= console::kScreenColumns; ++c) {
      if (screen.touched(row, c)) return true;
    }
    return false;
  };
  while (first_touched <= console::kScreenRows && !row_touched(first_touched)) ++first_touched;
  return {std::max(last + 1, first_touched), 1};
}

// The screen was never seen: below the notice, the last row the program
// wrote (at or above its output position), so that what it said last is
// there and whatever comes next starts on a line of its own.
void Renderer::AppendLastWords(const console::Screen& screen, std::string& out) const {
  out += "\r\n";
  const Painter painter = this->painter();
  for (int row = std::min(screen.row(), console::kScreenRows); row >= 1; --row) {
    int end = console::kScreenColumns;
    while (end >= 1 && IsBlankCode(screen.At(row, end).character)) --end;
    if (end == 0) continue;
    for (int column = 1; column <= end; ++column)
      painter.AppendGlyph(screen.At(row, column).character, out);
    out += "\r\n";
    return;
  }
}

ModeUndos ModeUndoBytes(const TerminalTraits& traits) {
  return {"\x1b[0m", "\x1b[?25h", traits.linux_console ? "\x1b[?0c" : "\x1b[0 q"};
}

std::string_view KeyLabelRowUndoBytes() {
  static_assert(console::kKeyLabelRow == 25 && console::kScreenColumns == 80);
  // A terminal of 24 rows takes row 25 as its last, where the window shows
  // the grid's row 25 whenever the line can be seen.
  // The cursor saved and restored (ESC 7, ESC 8: "\0337" is ESC and 7), so
  // that it stays where the shell's next words go; in the terminal's own
  // colours only the grid's 80 columns of the row are erased.
  return "\0337\x1b[25;80H\x1b[0m\x1b[1K\0338";
}

}  // namespace vt
