#include "vt/renderer.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {
namespace {

using console::CursorShape;
using console::kScreenColumns;
using console::kScreenRows;
using console::kWindowBottom;

using console::kKeyLabelRow;

// The fewest rows that show the grid: one short of it, as a window.
constexpr int kFewestRows = kScreenRows - 1;

// The ways of bringing the terminal to the model: over what it shows, after
// clearing it, or after scrolling the text window as the model scrolled.
enum class Start { kAsShown, kCleared, kScrolled };

// One way tried on its own copy of the view: the bytes it sends and what the
// terminal shows after them. The cheapest trial's view becomes the view.
struct Trial {
  TerminalView view;
  std::string bytes;
};

void KeepShorter(Trial& best, Trial candidate) {
  if (candidate.bytes.size() < best.bytes.size()) best = std::move(candidate);
}

// Copies what painting `rows` (bit row - 1) over the view as shown may change:
// those rows, the cursor and the modes.
void KeepRows(const TerminalView& from, std::uint32_t rows, TerminalView& to) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (rows & RowBit(row)) to.Row(row) = from.Row(row);
  }
  to.cursor = from.cursor;
  to.outside_background = from.outside_background;
  to.visible = from.visible;
  to.shape = from.shape;
  to.stale = from.stale;
}

}  // namespace

Renderer::Renderer(TerminalTraits traits) : traits_(traits) {}

bool Renderer::GridFits() const { return rows_ >= kFewestRows && columns_ >= kScreenColumns; }

int Renderer::WindowTop(const console::Screen& screen) const {
  if (rows_ >= kScreenRows) return 1;
  bool shows_glyph = false;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const std::uint8_t character = screen.At(kKeyLabelRow, column).character;
    if (screen.touched(kKeyLabelRow, column) && character != ' ' && character != 0) {
      shows_glyph = true;
    }
  }
  const bool last_wanted = shows_glyph || screen.row() == kKeyLabelRow;
  return last_wanted && screen.row() != 1 ? kScreenRows - rows_ + 1 : 1;
}

bool Renderer::ShowsRow(int row) const {
  if (!GridFits()) return false;
  const ShownRow& shown = view_.Row(row);
  return std::all_of(shown.begin(), shown.end(), [](const ShownCell& cell) { return cell.known; });
}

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

void Renderer::Forget() { view_ = TerminalView{}; }

std::vector<std::string> NoticeLines(int columns) {
  // Each sentence on lines of its own; a size is one word ("80 x 24."),
  // split only where nothing else fits, and a word longer than the width
  // is cut.
  static const std::vector<std::vector<std::string_view>> kSentences = {
      {"Please", "make", "the", "terminal", "at", "least", "80 x 24."},
      {"Ctrl+C", "ends", "the", "program."},
  };
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  for (const std::vector<std::string_view>& sentence : kSentences) {
    std::string line;
    auto add = [&](std::string_view piece) {
      if (!line.empty() && line.size() + 1 + piece.size() <= width) {
        line += ' ';
      } else if (!line.empty()) {
        lines.push_back(std::exchange(line, {}));
      }
      line += piece;
    };
    for (std::string_view word : sentence) {
      std::vector<std::string_view> pieces = {word};
      if (word.size() > width) {
        pieces.clear();
        for (std::size_t start = 0; start < word.size();) {
          const std::size_t blank = std::min(word.find(' ', start), word.size());
          pieces.push_back(word.substr(start, blank - start));
          start = blank + 1;
        }
      }
      for (std::string_view piece : pieces) {
        for (; piece.size() > width; piece.remove_prefix(width)) add(piece.substr(0, width));
        add(piece);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

void Renderer::ShowNotice(std::string& out) {
  out += "\x1b[0m\x1b[2J\x1b[H";
  const std::vector<std::string> lines = NoticeLines(columns_);
  // As many lines as there are rows, none of them scrolling the terminal.
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < std::max(rows_, 1); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  out += "\x1b[?25l";
  Forget();
  view_.cursor.pen = Pen{true, std::nullopt, std::nullopt, false};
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

  const int top = WindowTop(screen);
  const Painter painter = this->painter(top);
  auto paint = [&](Start start, TerminalView& view, std::string& bytes) {
    if (start != Start::kCleared && top != top_) {
      const int brought_in = top > top_ ? painter.bottom() : top;
      this->painter().ShiftWindow(view, top, Background(screen.At(brought_in, 1).attribute), bytes);
    }
    if (start == Start::kCleared) {
      painter.ClearTerminal(view, clear_background, bytes);
    } else if (start == Start::kScrolled) {
      painter.ScrollWindow(view, static_cast<int>(scrolls),
                           Background(screen.At(kWindowBottom, 1).attribute), bytes);
    }
    if (screen.cursor_shape() == CursorShape::kHidden && view.visible != false) {
      bytes += "\x1b[?25l";
      view.visible = false;
    }
    painter.Paint(screen, view, (view.stale | changed) & painter.shown_rows(), bytes);
    painter.PlaceCursor(screen, view, bytes);
  };
  if (must_clear) {
    paint(Start::kCleared, view_, out);
  } else {
    // The plain update paints the view itself, so that typing, which tries
    // no other way, copies no view. What it changes (the rows it paints, the
    // cursor, the modes) is kept first, to start the other ways from.
    // A window moved over the grid shifts every row it shows.
    const std::uint32_t painted = top != top_ ? kAllRows : view_.stale | changed;
    KeepRows(view_, painted, before_);
    const std::size_t start = out.size();
    paint(Start::kAsShown, view_, out);
    // Each other way costs at least its own sequence: a clear 4 bytes, a
    // scroll 14. Cheaper plain updates (typing) are not weighed against them.
    const std::size_t plain = out.size() - start;
    const bool try_clear = may_clear && plain > 4;
    const bool try_scroll = !model_cleared && scrolls >= 1 && scrolls < kWindowBottom &&
                            plain > 14 && traits_.scroll_region;
    if (try_clear || try_scroll) {
      Trial best{view_, out.substr(start)};
      KeepRows(before_, painted, view_);
      auto attempt = [&](Start way) {
        Trial trial{view_, {}};
        paint(way, trial.view, trial.bytes);
        return trial;
      };
      if (try_clear) KeepShorter(best, attempt(Start::kCleared));
      if (try_scroll) KeepShorter(best, attempt(Start::kScrolled));
      out.resize(start);
      out += best.bytes;
      view_ = best.view;
    }
  }
  for (int row = 1; row <= kScreenRows; ++row) seen_changes_[row - 1] = screen.row_changes(row);
  key_labels_ = screen.key_labels_shown();
  top_ = top;
  clear_needed_ = false;
  invalidated_ = false;
}

}  // namespace vt
