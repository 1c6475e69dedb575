#ifndef ASTAVOLTRIX_VT_PAINTER_H_
#define ASTAVOLTRIX_VT_PAINTER_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "vt/terminal_traits.h"
#include "vt/terminal_view.h"

namespace vt {

// The steps of painting one terminal: each appends its bytes and brings the
// view it is given to what the terminal then shows. It holds no view of its
// own, so a way of painting can be tried on a copy and dropped.
//
// The view counts rows as the grid does. A terminal one row short of the
// grid shows a window of it, from the grid's row `top` on its first row
// (1 or 2); the rows outside it are not on the terminal, never known, and
// are neither painted nor moved to.
class Painter {
 public:
  Painter(const TerminalTraits& traits, int columns, int rows = console::kScreenRows, int top = 1)
      : traits_(traits), columns_(columns), rows_(rows), top_(top) {}

  // The grid's last row on the terminal.
  int bottom() const { return std::min(console::kScreenRows, top_ + rows_ - 1); }
  // The grid's rows on the terminal (bit row - 1).
  std::uint32_t shown_rows() const;

  // The rows of `rows` (bit row - 1), which are then no longer stale. First
  // each run of blanks that an erase paints more cheaply is filled, rows
  // below one another by line feed and erase; then the glyphs are placed
  // over them.
  void Paint(const console::Screen& screen, TerminalView& view, std::uint32_t rows,
             std::string& out) const;
  // The cursor's shape, position and visibility as the model has them.
  void PlaceCursor(const console::Screen& screen, TerminalView& view, std::string& out) const;
  void MoveTo(TerminalView& view, int row, int column, std::string& out) const {
    MoveTo(view.Row(row), view.cursor, row, column, out);
  }
  // The whole terminal blanked in a background.
  void ClearTerminal(TerminalView& view, int background, std::string& out) const;
  // The text window scrolled up by so many lines, blank ones brought in in
  // a background.
  void ScrollWindow(TerminalView& view, int lines, int background, std::string& out) const;
  // The terminal's window moved to start at the grid's row new_top: the
  // whole terminal scrolled a row where it can (the row brought in blank in
  // background), else every row of it to be painted anew. The view is then
  // the one a painter of new_top paints on.
  void ShiftWindow(TerminalView& view, int new_top, int background, std::string& out) const;
  // The rows outside the window marked as not known.
  void ForgetHidden(TerminalView& view) const;
  void AppendGlyph(std::uint8_t code, std::string& out) const;

 private:
  void FillRow(const console::Screen& screen, int row, std::optional<int> outside_background,
               ShownRow& cells, TerminalCursor& cursor, std::string& out) const;
  // Placing the row's glyphs and blanks over what it shows, from column
  // first to last: the cells outside those already show what they should.
  void OverlayRow(const console::Screen& screen, int row, std::optional<int> outside_background,
                  ShownRow& cells, TerminalCursor& cursor, std::string& out, int first,
                  int last) const;
  // An erase of columns from to to (inclusive) in a background; empty when
  // the terminal has none that serves.
  std::string EraseSequence(std::optional<int> outside_background, int from, int to,
                            int background) const;
  // To a cell of a row that shows `cells`.
  void MoveTo(const ShownRow& cells, TerminalCursor& cursor, int row, int column,
              std::string& out) const;
  // The pen for a cell; a foreground or blink of none leaves the pen's as
  // they are, since a blank shows only its background.
  void SetPen(Pen& pen, std::optional<int> foreground, int background, std::optional<bool> blink,
              std::string& out) const;
  void SetBackground(Pen& pen, int background, std::string& out) const {
    SetPen(pen, std::nullopt, background, std::nullopt, out);
  }

  TerminalTraits traits_;
  int columns_;
  int rows_;
  int top_;
};

// CSI with a count (left out when 1) and a final byte.
std::string Csi(int count, char final_byte);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_PAINTER_H_
