#ifndef ASTAVOLTRIX_VT_PAINTER_H_
#define ASTAVOLTRIX_VT_PAINTER_H_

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
class Painter {
 public:
  Painter(const TerminalTraits& traits, int columns) : traits_(traits), columns_(columns) {}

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
  std::string HorizontalMove(const ShownRow& cells, const Pen& pen, int from, int to) const;
  // The pen for a cell; a foreground or blink of none leaves the pen's as
  // they are, since a blank shows only its background.
  void SetPen(Pen& pen, std::optional<int> foreground, int background, std::optional<bool> blink,
              std::string& out) const;
  void SetBackground(Pen& pen, int background, std::string& out) const {
    SetPen(pen, std::nullopt, background, std::nullopt, out);
  }

  TerminalTraits traits_;
  int columns_;
};

// CSI with a count (left out when 1) and a final byte.
std::string Csi(int count, char final_byte);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_PAINTER_H_
