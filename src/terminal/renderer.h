#ifndef ASTAVOLTRIX_TERMINAL_RENDERER_H_
#define ASTAVOLTRIX_TERMINAL_RENDERER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/terminal_traits.h"

namespace terminal {

// The modes the renderer may set, each with what undoes it, in the order
// set: colours (SGR), the cursor's visibility, its shape (the terminal's own
// again; the Linux console has a sequence of its own for it).
struct ModeUndos {
  std::string_view colours;
  std::string_view visibility;
  std::string_view shape;
};
ModeUndos ModeUndoBytes(const TerminalTraits& traits);

// Brings the terminal to the screen model with as few bytes as it can: it
// keeps what the terminal shows (the front buffer), sends only the cells that
// differ, the cheapest cursor moves and colour changes only where the colour
// changes. Pure: it appends bytes to a string and does no I/O.
class Renderer {
 public:
  explicit Renderer(TerminalTraits traits);

  // The terminal's size. Below 80 x 25 the grid is not drawn: Render shows a
  // short notice instead, and draws the grid in full once the size suffices.
  void Resize(int rows, int columns);
  // The notice stands where the grid would be: nothing the model shows can
  // be seen.
  bool shows_notice() const { return !GridFits() && !raw_written_; }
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
  // renderer set are undone with ModeUndoBytes, sent after it.
  void RenderRelease(const console::Screen& screen, std::string& out);

 private:
  static constexpr int kCells = console::kScreenRows * console::kScreenColumns;
  static constexpr std::uint32_t kAllRows = (std::uint32_t{1} << console::kScreenRows) - 1;
  // REP is used for runs of at least so many of one glyph: shorter ones are
  // no longer written out than as the glyph and the sequence.
  static constexpr int kRepeatAtLeast = 6;

  // A cell as the terminal shows it. Blanks keep only their background: their
  // foreground and blink cannot be seen, so any pen may draw them.
  struct Shown {
    bool known = false;
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
  };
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
  // What the renderer knows of the terminal: the grid's cells, the cursor
  // (row 0: not known; column 81: just past column 80, where an 80-column
  // terminal waits to wrap and a wider one stands on column 81) and the pen.
  struct View {
    std::array<Shown, kCells> cells{};
    int row = 0;
    int column = 0;
    Pen pen;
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
  };
  // One row of the view and the cursor and pen, to try a way of painting
  // the row and take it back.
  struct RowSnapshot {
    std::array<Shown, console::kScreenColumns> cells;
    int row;
    int column;
    Pen pen;
  };

  struct GridPlace {
    int row;
    int column;
  };
  static GridPlace BelowLastWords(const console::Screen& screen);
  bool GridFits() const;
  void ShowNotice(std::string& out);
  void AppendLastWords(const console::Screen& screen, std::string& out) const;
  void PaintRowsBesideRaw(const console::Screen& screen, std::string& out);
  // One way of bringing the terminal to the model: the rows of `changed`
  // and the view's stale ones. First each run of blanks that an erase
  // paints more cheaply is filled, rows below one another by line feed and
  // erase; then the glyphs are placed over them.
  void Paint(const console::Screen& screen, View& view, std::uint32_t changed,
             std::string& out) const;
  void FillRow(const console::Screen& screen, View& view, int row, std::string& out) const;
  // An erase of columns from to to (inclusive) in a background; empty when
  // the terminal has none that serves.
  std::string EraseSequence(const View& view, int from, int to, int background) const;
  void OverlayRow(const console::Screen& screen, View& view, int row, std::string& out) const;
  static RowSnapshot Save(const View& view, int row);
  static void Restore(View& view, const RowSnapshot& snapshot);
  void PlaceCursor(const console::Screen& screen, View& view, std::string& out) const;
  void MoveTo(View& view, int row, int column, std::string& out) const;
  std::string HorizontalMove(const View& view, int row, int from, int to) const;
  // The pen for a cell; a foreground or blink of none leaves the pen's as
  // they are, since a blank shows only its background.
  void SetPen(View& view, std::optional<int> foreground, int background, std::optional<bool> blink,
              std::string& out) const;
  void SetBackground(View& view, int background, std::string& out) const {
    SetPen(view, std::nullopt, background, std::nullopt, out);
  }
  void ClearTerminal(View& view, int background, std::string& out) const;
  void ScrollWindow(View& view, int lines, int background, std::string& out) const;
  void AppendGlyph(std::uint8_t code, std::string& out) const;
  // Down one row after raw output's line end or wrap.
  void RawLineFeed();
  void Forget();

  TerminalTraits traits_;
  View view_;
  // Raw text is the report before the program stops; the model must not
  // paint over it, so nothing of the grid is sent after it.
  bool raw_written_ = false;
  int rows_ = console::kScreenRows;
  int columns_ = console::kScreenColumns;
  bool notice_shown_ = false;
  // After a resize or the notice the grid is drawn on a cleared terminal.
  bool clear_needed_ = false;
  // The model's counters as of the last Render.
  std::uint32_t clear_count_ = 0;
  std::uint32_t scroll_count_ = 0;
  // The model's row change counts as of the last Render.
  std::array<std::uint32_t, console::kScreenRows> seen_changes_{};
  // The rows of view_ a plain paint changed, to take it back when another
  // way turns out shorter.
  std::array<std::array<Shown, console::kScreenColumns>, console::kScreenRows> saved_rows_{};
  // After Invalidate a larger terminal is cleared before the grid is drawn.
  bool invalidated_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_RENDERER_H_
