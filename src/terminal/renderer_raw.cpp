// The renderer's text outside the model (the error report) and its end.

#include <algorithm>

#include "terminal/renderer.h"

namespace terminal {
namespace {

int Index(int row, int column) { return (row - 1) * console::kScreenColumns + (column - 1); }

}  // namespace

void Renderer::RawLineFeed() {
  if (view_.row == 0) return;
  if (view_.row < rows_) {
    ++view_.row;
  } else {
    // The terminal scrolled as a whole: the grid is no longer where it was.
    const View kept = view_;
    Forget();
    view_.row = kept.row;
    view_.pen = kept.pen;
    view_.visible = kept.visible;
    view_.shape = kept.shape;
  }
  view_.column = 1;
}

void Renderer::RenderRaw(std::string_view text, std::string& out) {
  raw_written_ = true;
  for (char byte : text) {
    // The text wraps at the grid's width, also on a wider terminal.
    if (view_.row != 0 && view_.column > console::kScreenColumns) {
      out += "\r\n";
      RawLineFeed();
    }
    AppendGlyph(static_cast<std::uint8_t>(byte), out);
    if (view_.row == 0) continue;
    if (view_.row <= console::kScreenRows) {
      view_.cells[Index(view_.row, view_.column)].known = false;
      view_.stale |= std::uint32_t{1} << (view_.row - 1);
    }
    ++view_.column;
  }
  if (view_.row == 0 && !text.empty()) {
    // Written at a cursor not known: any cell may have been covered.
    for (Shown& cell : view_.cells) cell.known = false;
    view_.stale = kAllRows;
  }
}

void Renderer::RenderRawLineEnd(std::string& out) {
  raw_written_ = true;
  out += "\r\n";
  RawLineFeed();
}

void Renderer::RenderRelease(const console::Screen& screen, std::string& out) {
  if (GridFits() && !raw_written_) {
    MoveTo(view_, screen.row(), std::min(screen.column(), console::kScreenColumns), out);
  }
  // What the mode undos leave.
  view_.pen = Pen{true, std::nullopt, std::nullopt, false};
  view_.shape = std::nullopt;
  view_.visible = true;
}

ModeUndos ModeUndoBytes(const TerminalTraits& traits) {
  return {"\x1b[0m", "\x1b[?25h", traits.linux_console ? "\x1b[?0c" : "\x1b[0 q"};
}

}  // namespace terminal
