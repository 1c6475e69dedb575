#ifndef ASTAVOLTRIX_VT_RENDERER_H_
#define ASTAVOLTRIX_VT_RENDERER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "vt/painter.h"
#include "vt/terminal_traits.h"
#include "vt/terminal_view.h"

namespace vt {

// The modes the renderer may set, each with what undoes it, in the order
// set: colours (SGR), the cursor's visibility, its shape (the terminal's own
// again; the Linux console has a sequence of its own for it).
struct ModeUndos {
  std::string_view colours;
  std::string_view visibility;
  std::string_view shape;
};
ModeUndos ModeUndoBytes(const TerminalTraits& traits);
// The notice of a terminal too small for the grid, in lines of at most
// columns characters, broken only between words while they fit:
// NoticeLines(80) == {"Please make the terminal at least 80 x 24.",
// "Ctrl+C ends the program."}.
std::vector<std::string> NoticeLines(int columns);
// What blanks the grid's row 25 on the terminal's own background, the
// cursor and its pen left as they were: made before it is needed, for a
// crash, which cannot make the last frame.
std::string_view KeyLabelRowUndoBytes();

// Brings the terminal to the screen model with as few bytes as it can: it
// keeps what the terminal shows (the front buffer), sends only the cells that
// differ, the cheapest cursor moves and colour changes only where the colour
// changes. Pure: it appends bytes to a string and does no I/O.
class Renderer {
 public:
  explicit Renderer(TerminalTraits traits);

  // The terminal's size. Below 80 x 24 the grid is not drawn: Render shows a
  // short notice instead, and draws the grid in full once the size suffices.
  // A terminal of 24 rows shows a window of the grid's 25 (WindowTop).
  void Resize(int rows, int columns);
  // The grid's row that a terminal of rows_ rows shows on its first row
  // after a Render of screen: rows 2-25 while row 25 has something to show
  // (a glyph: the key-label line) or the output position stands on it, and
  // that position is not on row 1; else rows 1-24. Always 1 on a terminal of
  // 25 rows or more.
  int WindowTop(const console::Screen& screen) const;
  // The notice stands where the grid would be: nothing the model shows can
  // be seen.
  bool shows_notice() const { return !GridFits() && !raw_written_; }
  // Whether the terminal shows row as the last Render painted it, every
  // cell of it: no report has covered it since, nothing scrolled it away.
  bool ShowsRow(int row) const;
  // Forget what the terminal shows (after SIGCONT, or output of others): the
  // next Render repaints every cell the model has touched.
  void Invalidate();
  // Appends what brings the terminal to the model: changed cells, then the
  // cursor (shape, position, visibility). Nothing when nothing changed.
  void Render(const console::Screen& screen, std::string& out);
  // Text written at the terminal's cursor outside the model (the error
  // report): glyphs only, never a raw control byte. It stays: from then on
  // Render sends nothing, and RenderRelease leaves the cursor behind it.
  void RenderRaw(std::string_view text, std::string& out);
  // Carriage return and line feed at the terminal's cursor.
  void RenderRawLineEnd(std::string& out);
  // The last frame's end: below the last words the terminal's own colours
  // (SGR 0 and an erase), the cursor where the model has it. The modes the
  // renderer set are undone with ModeUndoBytes, sent after it. Over the
  // notice the last words are written out only for an end the program
  // takes itself (the farewell): a stop or a signal would show a prompt
  // the user never saw.
  void RenderRelease(const console::Screen& screen, std::string& out,
                     bool program_ends_itself = true);
  // The terminal's cursor stands at the start of a line.
  bool cursor_at_line_start() const { return view_.cursor.column == 1; }

 private:
  struct GridPlace {
    int row;
    int column;
  };
  static GridPlace BelowLastWords(const console::Screen& screen);
  bool GridFits() const;
  Painter painter() const { return Painter(traits_, columns_, rows_, top_); }
  Painter painter(int top) const { return Painter(traits_, columns_, rows_, top); }
  void ShowNotice(std::string& out);
  void AppendLastWords(const console::Screen& screen, std::string& out) const;
  void PaintRowsBesideRaw(const console::Screen& screen, std::string& out);
  // Down one row after raw output's line end or wrap (out has the bytes
  // that moved the cursor there).
  void RawLineFeed(std::string& out);
  void Forget();

  TerminalTraits traits_;
  TerminalView view_;
  // The parts of the view that the last plain update changed, as they were
  // before it (a member, so that no render makes a whole view to keep them).
  TerminalView before_;
  // Raw text is the report before the program stops; the model must not
  // paint over it, so nothing of the grid is sent after it.
  bool raw_written_ = false;
  // Whether the last frame showed the key-label line.
  bool key_labels_ = false;
  int rows_ = console::kScreenRows;
  int columns_ = console::kScreenColumns;
  // The grid's row on the terminal's first row, as of the last Render.
  int top_ = 1;
  bool notice_shown_ = false;
  // After a resize or the notice the grid is drawn on a cleared terminal.
  bool clear_needed_ = false;
  // The model's counters as of the last Render.
  std::uint32_t clear_count_ = 0;
  std::uint32_t scroll_count_ = 0;
  // The model's row change counts as of the last Render.
  std::array<std::uint32_t, console::kScreenRows> seen_changes_{};
  // After Invalidate a larger terminal is cleared before the grid is drawn.
  bool invalidated_ = false;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_RENDERER_H_
