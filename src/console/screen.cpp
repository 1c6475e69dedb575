/*
 * Turns print items and control codes into changes of the cell grid, the output position and the
 * change counts. PrintText may first move a text to a new row, then fills the cells itself or
 * passes each byte to WriteCharacter. Row changes go through LineEnd, which calls ScrollWindow
 * when the window has no row left. After construction, cell writes are matched by a Touch, from
 * which a renderer learns what to look at.
 */
#include "console/screen.h"

#include <algorithm>

#include "errors/raise_error.h"
#include "printer/control_codes.h"

namespace console {
namespace {

using printer::control::kBell;
using printer::control::kCarriageReturn;
using printer::control::kCursorDown;
using printer::control::kCursorLeft;
using printer::control::kCursorRight;
using printer::control::kCursorUp;
using printer::control::kFirstPrintable;
using printer::control::kFormFeed;
using printer::control::kHome;
using printer::control::kLineFeed;
using printer::control::kTab;

// Codes that act instead of showing a glyph. The list must agree with the switch in
// WriteCharacter: a code named here but not there would vanish without effect.
bool IsControl(std::uint8_t c) {
  switch (c) {
    case kBell:
    case kTab:
    case kLineFeed:
    case kHome:
    case kFormFeed:
    case kCarriageReturn:
    case kCursorRight:
    case kCursorLeft:
    case kCursorUp:
    case kCursorDown:
      return true;
    default:
      return false;
  }
}

// Both bounds are allowed values. The error leaves as an exception, so callers check all arguments
// before storing one.
void CheckRange(int value, int low, int high) {
  if (value < low || value > high) errors::RaiseError(errors::kIllegalFunctionCall);
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{}); }

std::string Screen::RowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[column - 1] = static_cast<char>(At(row, column).character);
  }
  return text;
}

void Screen::BlankRow(int row) {
  std::fill_n(cells_.begin() + Index(row, 1), kScreenColumns, Cell{' ', attribute_});
  TouchRow(row);
}

// untouched_ falls only at a cell's first touch, so it reaches 0 once all 2000 are touched; the
// row's count rises at each call, even for an unchanged cell.
void Screen::Touch(int row, int column) {
  bool& touched = touched_[Index(row, column)];
  untouched_ -= touched ? 0 : 1;
  touched = true;
  ++row_changes_[row - 1];
}

void Screen::TouchRow(int row) {
  for (int column = 1; column <= kScreenColumns; ++column) Touch(row, column);
}

void Screen::ClearScreen() {
  for (int row = kWindowTop; row <= kWindowBottom; ++row) BlankRow(row);
  if (key_labels_shown_) {
    WriteKeyLabelLine();
  } else {
    BlankRow(kKeyLabelRow);
  }
  row_ = kWindowTop;
  column_ = 1;
  ++clear_count_;
  clear_attribute_ = attribute_;
  if (observer_) observer_->OnClear();
}

void Screen::SetColour(std::optional<int> foreground, std::optional<int> background) {
  if (foreground) CheckRange(*foreground, 0, 31);
  if (background) CheckRange(*background, 0, 15);
  if (foreground) foreground_ = *foreground;
  if (background) background_ = *background;
  // Foreground 31 on 1 gives 0x80 | 0x10 | 0x0F = 0x9F. Background 15 is packed as 7, while
  // background_ keeps 15.
  attribute_ = static_cast<std::uint8_t>((foreground_ >= 16 ? 0x80 : 0) | ((background_ % 8) << 4) |
                                         (foreground_ % 16));
}

void Screen::Locate(std::optional<int> row, std::optional<int> column) {
  if (row) CheckRange(*row, kWindowTop, key_labels_shown_ ? kWindowBottom : kKeyLabelRow);
  if (column) CheckRange(*column, 1, kScreenColumns);
  if (row) row_ = *row;
  if (column) column_ = *column;
}

void Screen::PrintText(std::string_view text, bool line_end) {
  // Counts the current column: 31 at column 50, and 0 at column 81, where one character already
  // moves down but an empty text stays.
  const int room = kScreenColumns + 1 - column_;
  if (static_cast<int>(text.size()) > room && column_ != 1) LineEnd();
  // Measured anew, since LineEnd may have reset the column. Without the cast, codes from 128 could
  // compare as negative where char is signed.
  const bool plain = static_cast<int>(text.size()) <= kScreenColumns + 1 - column_ &&
                     std::none_of(text.begin(), text.end(), [](char c) {
                       return static_cast<std::uint8_t>(c) < kFirstPrintable;
                     });
  // The direct loop neither wraps nor reports characters, so it needs a text that fits and no
  // observer.
  if (plain && observer_ == nullptr) {
    // The common case goes into the cells in one piece.
    for (char c : text) {
      Touch(row_, column_);
      cells_[Index(row_, column_++)] = Cell{static_cast<std::uint8_t>(c), attribute_};
    }
  } else {
    for (char c : text) WriteCharacter(static_cast<std::uint8_t>(c));
  }
  if (line_end) LineEnd();
}

void Screen::WriteCharacter(std::uint8_t c) {
  if (IsControl(c)) {
    switch (c) {
      case kBell:
        Beep();
        break;
      case kTab:
        // Writes before testing, so a tab at a stop still advances: column 9 goes to 17. From 73
        // it ends at 81, as 80 % 8 is 0.
        do {
          WriteCharacter(' ');
        } while ((column_ - 1) % 8 != 0);
        break;
      case kLineFeed:
      case kCarriageReturn:
        LineEnd();
        break;
      case kHome:
        row_ = kWindowTop;
        column_ = 1;
        break;
      case kFormFeed:
        ClearScreen();
        break;
      case kCursorRight:
        MoveRight();
        break;
      case kCursorLeft:
        MoveLeft();
        break;
      case kCursorUp:
        if (row_ > kWindowTop && row_ <= kWindowBottom) --row_;
        break;
      case kCursorDown:
        if (row_ < kWindowBottom) ++row_;
        break;
    }
    return;
  }
  // The wrap waits for the next character, so filling row 24 does not scroll yet. Without it,
  // column 81 would index the next row's first cell.
  if (column_ > kScreenColumns) LineEnd();
  cells_[Index(row_, column_)] = Cell{c, attribute_};
  Touch(row_, column_);
  ++column_;
  if (observer_) observer_->OnCharacter(c);
}

void Screen::MoveRight() {
  if (column_ < kScreenColumns) {
    ++column_;
  } else if (row_ < kWindowBottom) {
    ++row_;
    column_ = 1;
  }
}

void Screen::MoveLeft() {
  // Column 81 stands just past column 80, so one column left is column 80.
  if (column_ > 1) {
    --column_;
  } else if (row_ > kWindowTop && row_ <= kWindowBottom) {
    --row_;
    column_ = kScreenColumns;
  }
}

void Screen::LineEnd() {
  // Row 25 counts as below the window too: rows 1 to 24 scroll, row 25 keeps its cells, and output
  // goes on at row 24.
  if (row_ >= kWindowBottom) {
    ScrollWindow();
    row_ = kWindowBottom;
  } else {
    ++row_;
  }
  column_ = 1;
  if (observer_) observer_->OnLineEnd();
}

void Screen::ScrollWindow() {
  // Source and target overlap; copying forwards works because the target starts first. The
  // position is left to the caller.
  std::copy(cells_.begin() + Index(kWindowTop + 1, 1), cells_.begin() + Index(kWindowBottom + 1, 1),
            cells_.begin() + Index(kWindowTop, 1));
  for (int row = kWindowTop; row < kWindowBottom; ++row) TouchRow(row);
  BlankRow(kWindowBottom);
  ++scroll_count_;
}

void Screen::Beep() {
  if (observer_) observer_->OnBell();
}

void Screen::RawLineEnd() {
  // From row 25 this moves up to row 24, since min(26, 24) is 24.
  row_ = std::min(row_ + 1, kWindowBottom);
  column_ = 1;
}

void Screen::SetKeyLabels(bool shown) {
  key_labels_shown_ = shown;
  if (shown) {
    WriteKeyLabelLine();
  } else {
    BlankRow(kKeyLabelRow);
  }
}

void Screen::WriteKeyLabelLine() {
  // Ten fields of eight columns: the key number, then the first characters of
  // that key's text. No function key has a text here, so only the numbers show.
  BlankRow(kKeyLabelRow);
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    for (std::size_t i = 0; i < number.size(); ++i) {
      // Sets the character alone, keeping the attribute BlankRow gave. Key 10 starts at column 73,
      // its "0" at 74.
      cells_[Index(kKeyLabelRow, (key - 1) * 8 + 1 + static_cast<int>(i))].character =
          static_cast<std::uint8_t>(number[i]);  // BlankRow has marked the row touched
    }
  }
}

// Neither moves the position nor tells the observer; TellObserver reports such text separately.
void Screen::PutCell(int row, int column, std::uint8_t character) {
  cells_[Index(row, column)] = Cell{character, attribute_};
  Touch(row, column);
}

void Screen::MoveTo(int row, int column) {
  row_ = row;
  column_ = column;
}

void Screen::TellObserver(std::string_view text) {
  if (observer_ == nullptr) return;
  for (char c : text) observer_->OnCharacter(static_cast<std::uint8_t>(c));
}

void Screen::TakeOverPosition(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns);
  // A row beyond the grid was clamped to 25, so it scrolls as well. The column is kept.
  if (row_ == kKeyLabelRow) {
    ScrollWindow();
    row_ = kWindowBottom;
  }
}

}  // namespace console
