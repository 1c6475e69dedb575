#include "web/page_backend.h"

#include <algorithm>

#include "vt/cp437.h"
#include "vt/kitty_keyboard.h"
#include "web/page_link.h"

namespace web {
namespace {

using vt::Micros;

static_assert(kPageRows == console::kScreenRows && kPageColumns == console::kScreenColumns);

// The flags the program asks a terminal for (disambiguated keys, event
// types, every key as a sequence, the text it types), here told the page.
static_assert(vt::kKittyPush == "\x1b[>27u");
constexpr int kKeyFlags = 27;

constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kPageRows) - 1;

std::uint8_t* CellAt(PageCells& cells, int row, int column) {
  return &cells[((row - 1) * kPageColumns + (column - 1)) * 2];
}

PageCursorShape ShapeOf(console::CursorShape shape) {
  switch (shape) {
    case console::CursorShape::kLine:
      return PageCursorShape::kLine;
    case console::CursorShape::kHalfBlock:
      return PageCursorShape::kHalfBlock;
    case console::CursorShape::kHidden:
      break;
  }
  return PageCursorShape::kHidden;
}

}  // namespace

// The keys are fed, not read from a descriptor.
PageBackend::PageBackend() : keys_(/*decodes=*/true) {
  for (int row = 1; row <= kPageRows; ++row) {
    for (int column = 1; column <= kPageColumns; ++column) {
      std::uint8_t* cell = CellAt(cells_, row, column);
      cell[0] = ' ';
      cell[1] = 7;
    }
  }
}

PageBackend::~PageBackend() {
  if (screen_ != nullptr) Release(*screen_);
}

void PageBackend::Open(console::Screen& screen) {
  screen_ = &screen;
  opened_ = true;
  std::array<char32_t, 256> glyphs{};
  for (int code = 0; code < 256; ++code)
    glyphs[code] = vt::Cp437Glyph(static_cast<std::uint8_t>(code));
  OpenScreen(glyphs.data(), kKeyFlags);
  keys_.decoder().set_kitty_protocol(true);
  Flush(screen);
}

void PageBackend::TakeRows(const console::Screen& screen) {
  for (int row = 1; row <= kPageRows; ++row) {
    if (!all_rows_due_ && screen.row_changes(row) == seen_changes_[row - 1]) continue;
    seen_changes_[row - 1] = screen.row_changes(row);
    bool changed = false;
    for (int column = 1; column <= kPageColumns; ++column) {
      const console::Cell& from = screen.At(row, column);
      std::uint8_t* cell = CellAt(cells_, row, column);
      if (cell[0] != from.character || cell[1] != from.attribute) {
        cell[0] = from.character;
        cell[1] = from.attribute;
        changed = true;
      }
    }
    // The page starts with blank rows, as cells_ does: only what differs
    // from them is drawn.
    if (changed) changed_rows_ |= std::uint32_t{1} << (row - 1);
  }
  all_rows_due_ = false;
  cursor_ = {screen.row(), std::min(screen.column(), kPageColumns), ShapeOf(screen.cursor_shape())};
}

void PageBackend::Show() {
  if (changed_rows_ == 0 && shown_cursor_ == cursor_) return;
  ShowRows(cells_, changed_rows_, cursor_);
  untold_rows_ |= changed_rows_;
  changed_rows_ = 0;
  shown_cursor_ = cursor_;
}

void PageBackend::Flush(const console::Screen& screen) {
  if (!raw_written_ && !released_) TakeRows(screen);
  Show();
}

void PageBackend::RawLineFeed() {
  raw_column_ = 1;
  if (raw_row_ < kPageRows) {
    ++raw_row_;
    return;
  }
  // At the bottom the whole screen scrolls, as a terminal's does.
  std::copy(std::begin(cells_) + kPageColumns * 2, std::end(cells_), std::begin(cells_));
  for (int column = 1; column <= kPageColumns; ++column) {
    std::uint8_t* cell = CellAt(cells_, kPageRows, column);
    cell[0] = ' ';
    cell[1] = 7;
  }
  changed_rows_ = kAllRows;
  ++screen_scrolls_;
}

void PageBackend::RawGlyph(std::uint8_t character, std::uint8_t attribute) {
  if (raw_column_ > kPageColumns) RawLineFeed();
  std::uint8_t* cell = CellAt(cells_, raw_row_, raw_column_);
  cell[0] = character;
  cell[1] = attribute;
  changed_rows_ |= std::uint32_t{1} << (raw_row_ - 1);
  ++raw_column_;
}

void PageBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  Flush(screen);
  if (!raw_written_) {
    raw_written_ = true;
    raw_row_ = std::clamp(screen.row(), 1, kPageRows);
    raw_column_ = screen.column();
  }
  // Glyphs only, in the colours the program writes in: a control byte
  // shows its glyph, as the terminal's renderer shows it.
  for (const char byte : text) RawGlyph(static_cast<std::uint8_t>(byte), screen.attribute());
  cursor_ = {raw_row_, std::min(raw_column_, kPageColumns), cursor_.shape};
  Show();
}

void PageBackend::WriteRawLineEnd(const console::Screen& screen) {
  Flush(screen);
  if (!raw_written_) {
    raw_written_ = true;
    raw_row_ = std::clamp(screen.row(), 1, kPageRows);
  }
  RawLineFeed();
  cursor_ = {raw_row_, raw_column_, cursor_.shape};
  Show();
}

void PageBackend::OnBell() {
  // In order with the rest: what the model shows so far goes first.
  if (screen_ != nullptr) Flush(*screen_);
  Ring();
  news_.Bell();
}

void PageBackend::OnLineEdited(std::string_view /*text*/, std::size_t cursor) {
  if (screen_ == nullptr) return;
  const int column = screen_->column() - static_cast<int>(cursor);
  field_ = SpokenNews::Field{screen_->row(), std::max(column, 1)};
}

void PageBackend::Release(const console::Screen& screen) {
  if (released_ || !opened_) return;
  // The last frame stays on the page; the program takes no more keys.
  Flush(screen);
  released_ = true;
  cursor_.shape = PageCursorShape::kHidden;
  Show();
  TellNews(screen);
  CloseScreen();
}

void PageBackend::TellNews(const console::Screen& screen) {
  for (int row = 1; row <= kPageRows; ++row) {
    if ((untold_rows_ & (std::uint32_t{1} << (row - 1))) == 0) continue;
    const std::uint8_t* cell = CellAt(cells_, row, 1);
    std::string& text = told_rows_[row - 1];
    text.resize(kPageColumns);
    for (int column = 0; column < kPageColumns; ++column)
      text[column] = static_cast<char>(cell[column * 2]);
  }
  untold_rows_ = 0;
  Announce(
      news_.Look(told_rows_, screen.clear_count(), screen.scroll_count(), screen_scrolls_, field_));
}

console::KeysRead PageBackend::Pump(int timeout_ms) {
  console::KeysRead keys;
  const bool editing = field_.has_value();
  // Only a real wait shows the screen first: a look without waiting takes
  // what was typed before anything new could be seen.
  if (screen_ != nullptr && timeout_ms != 0) {
    Flush(*screen_);
    TellNews(*screen_);
  }
  field_.reset();
  const Micros until = timeout_ms < 0 ? -1 : PageClockMicros() + Micros{timeout_ms} * 1000;
  for (;;) {
    const Micros now = PageClockMicros();
    keys_.Feed(TakeInput(), now, keys);
    keys_.Settle(now, keys);
    if (!keys.key_downs.empty()) break;
    // -1: no limit; the end of a key's window if that comes first.
    const Micros wake = keys_.WakeAt(until);
    if (wake >= 0 && wake <= now) break;
    WaitForInput(wake < 0 ? -1 : static_cast<int>((wake - now + 999) / 1000), editing);
  }
  keys.unfinished = keys_.unfinished();
  return keys;
}

void PageBackend::Pause(int milliseconds) {
  // The page's own timer, so that the browser paints and takes keys
  // meanwhile.
  if (screen_ != nullptr) Flush(*screen_);
  if (milliseconds > 0) SleepInPage(milliseconds);
}

}  // namespace web
