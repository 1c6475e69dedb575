#ifndef ASTAVOLTRIX_VT_TERMINAL_VIEW_H_
#define ASTAVOLTRIX_VT_TERMINAL_VIEW_H_

#include <array>
#include <cstdint>
#include <optional>

#include "console/screen.h"

namespace vt {

// A cell as the terminal shows it. Blanks keep only their background: their
// foreground and blink cannot be seen, so any pen may draw them.
struct ShownCell {
  bool known = false;
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0;
};
using ShownRow = std::array<ShownCell, console::kScreenColumns>;

// The terminal's current SGR state: palette numbers 0-15 (foreground) and
// 0-7 (background), none for the terminal's own colours, which SGR 0
// leaves. Not known at start: anything may be on, reverse video included,
// so the first SGR starts with a reset.
struct Pen {
  bool known = false;
  std::optional<int> foreground = 0;
  std::optional<int> background = 0;
  bool blink = false;
};

// Where the terminal's cursor stands (row 0: not known; column 81: just
// past column 80, where an 80-column terminal waits to wrap and a wider one
// stands on column 81) and the pen it draws with.
struct TerminalCursor {
  int row = 0;
  int column = 0;
  Pen pen;
};

inline constexpr std::uint32_t kAllRows = (std::uint32_t{1} << console::kScreenRows) - 1;

// What the renderer knows of the terminal: the grid's cells, the cursor and
// the modes. A value: a way of painting is tried on a copy of it.
struct TerminalView {
  std::array<ShownRow, console::kScreenRows> rows{};
  TerminalCursor cursor;
  // The background of the terminal beyond the grid; none while it may
  // still show earlier output.
  std::optional<int> outside_background;
  // Whether the cursor is shown; none while not known.
  std::optional<bool> visible;
  // The cursor shape sent last (the number of CSI n q); none while not known.
  std::optional<int> shape;
  // Rows (bit row - 1) whose cells may differ from the model although the
  // model's rows did not change: all of them while nothing is known.
  std::uint32_t stale = kAllRows;

  ShownRow& Row(int row) { return rows[row - 1]; }
  const ShownRow& Row(int row) const { return rows[row - 1]; }
  ShownCell& At(int row, int column) { return rows[row - 1][column - 1]; }
  const ShownCell& At(int row, int column) const { return rows[row - 1][column - 1]; }
};

inline std::uint32_t RowBit(int row) { return std::uint32_t{1} << (row - 1); }

// The parts of a text attribute byte.
inline int Background(std::uint8_t attribute) { return (attribute >> 4) & 7; }
inline int Foreground(std::uint8_t attribute) { return attribute & 15; }
inline bool Blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_TERMINAL_VIEW_H_
