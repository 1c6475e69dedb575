/*
 * Turns successive looks at a screen into lines of plain text by comparing the screen's rows with
 * a record of what has already gone out. A look first brings the grid and the records up to date,
 * then writes the rows above the typing place whole and the place's own row as an open line. The
 * open line is tracked twice, by its row and by whether text stands on it, because a clear or a
 * scroll can take the row away while the line still needs its line feed. Once raw text has been
 * written, the grid goes its own way and the screen is no longer read.
 */
#include "vt/transcript.h"

#include <algorithm>

#include "vt/cp437.h"
#include "vt/utf8.h"

namespace vt {
namespace {

bool IsBlank(std::uint8_t code) { return code == ' ' || code == 0; }

std::string TrimRight(std::string text) {
  while (!text.empty() && IsBlank(static_cast<std::uint8_t>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

void Transcript::Sync(const console::Screen& screen) {
  if (raw_) return;
  if (!synced_ || screen.clear_count() != clears_seen_) {
    // A new screen: none of its rows is on the output yet. The output's
    // open line, if any, is ended when the next row goes out.
    written_.fill(Written{});
    open_row_ = 0;
  } else if (const std::uint32_t scrolls = screen.scroll_count() - scrolls_seen_; scrolls > 0) {
    // The unsigned difference stays right when the counter wraps. The cap keeps the cast within
    // int and still moves every row out of the window.
    ShiftUp(console::kWindowTop, console::kWindowBottom,
            static_cast<int>(std::min<std::uint32_t>(scrolls, console::kWindowBottom)));
  }
  synced_ = true;
  clears_seen_ = screen.clear_count();
  scrolls_seen_ = screen.scroll_count();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      grid_[row - 1][column - 1] = screen.At(row, column).character;
    }
  }
}

// Goes from the top down, so each source row is read before it is overwritten. Rows that come in
// at the bottom lose their record but keep their old cells: the caller must fill those, as Sync
// and RawLineFeed do.
void Transcript::ShiftUp(int first, int last, int lines) {
  for (int row = first; row <= last; ++row) {
    const int from = row + lines;
    written_[row - 1] = from <= last ? written_[from - 1] : Written{};
    if (from <= last) grid_[row - 1] = grid_[from - 1];
  }
  if (open_row_ >= first && open_row_ <= last) {
    open_row_ -= lines;
    // line_open_ stays as it is: the text is still on the output and its line feed is still owed.
    if (open_row_ < first) open_row_ = 0;
  }
}

std::string Transcript::Trimmed(int row, int before_column) const {
  const auto& cells = grid_[row - 1];
  const int end = std::min(before_column - 1, kColumns);
  return TrimRight(std::string(cells.begin(), cells.begin() + std::max(end, 0)));
}

std::string Transcript::RowStart(int row, int column) const {
  if (row < 1 || row > kRows) return {};
  const auto& cells = grid_[row - 1];
  const int end = std::clamp(column - 1, 0, kColumns);
  std::string text(cells.begin(), cells.begin() + end);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

std::string Transcript::OpenLine() const {
  if (!line_open_ || open_row_ == 0) return {};
  return written_[open_row_ - 1].text;
}

void Transcript::Encode(std::string_view codes, std::string& out) const {
  for (const char c : codes) {
    const auto code = static_cast<std::uint8_t>(c);
    // Only printable ASCII passes as it is; 127 and the control codes take the glyph or "?" path.
    if (code >= 32 && code <= 126) {
      out += c;
    } else if (code == 0) {
      out += ' ';
    } else if (options_.utf8) {
      AppendUtf8(Cp437Glyph(code), out);
    } else {
      out += '?';
    }
  }
}

void Transcript::EndOpenLine(std::string& out) {
  if (line_open_) out += '\n';
  line_open_ = false;
  // What went out of that row is a line of its own now: more of the row
  // later is the row written again.
  if (open_row_ != 0) written_[open_row_ - 1].whole = true;
  open_row_ = 0;
}

// Continues the open line where it can: with "R1 =" out and the row now "R1 = 12", just " 12" is
// appended. If the row no longer begins with what went out, that line is ended and the row is
// written anew.
void Transcript::WriteRow(int row, const std::string& text, bool whole, std::string& out) {
  Written& written = written_[row - 1];
  if (row == open_row_ && text.starts_with(written.text)) {
    Encode(std::string_view(text).substr(written.text.size()), out);
  } else if (row == open_row_ && whole && TrimRight(written.text) == text) {
    // Only blanks written past what the row now holds; they cannot be seen.
  } else {
    EndOpenLine(out);
    Encode(text, out);
  }
  written = Written{true, whole, text};
  if (whole) {
    out += '\n';
    line_open_ = false;
    open_row_ = 0;
  } else {
    open_row_ = row;
    // An empty prompt puts nothing on the line, so no line feed is owed before another row.
    line_open_ = !text.empty();
  }
}

void Transcript::WriteWhole(int row, std::string& out) {
  const std::string text = Trimmed(row);
  const Written& written = written_[row - 1];
  if (written.any && written.whole && written.text == text) return;
  WriteRow(row, text, true, out);
}

void Transcript::Emit(GridPlace typing, std::string& out) {
  const int row = std::clamp(typing.row, 1, kRows);
  // The rows above go first, since one of them may be the open row, whose line has to be completed
  // before the next prompt starts.
  for (int above = 1; above < row; ++above) WriteWhole(above, out);
  std::string prompt =
      options_.open_line_blanks ? RowStart(row, typing.column) : Trimmed(row, typing.column);
  const Written& written = written_[row - 1];
  if (written.any && written.whole) {
    // Back on a row written whole: only a change left of the place is news.
    if (Trimmed(row).starts_with(TrimRight(prompt))) return;
  } else if (written.any && written.text == prompt) {
    return;
  }
  WriteRow(row, prompt, false, out);
}

void Transcript::Look(const console::Screen& screen, GridPlace typing, std::string& out) {
  Sync(screen);
  Emit(raw_ ? raw_place_ : typing, out);
}

void Transcript::RawLineFeed() {
  raw_place_.column = 1;
  if (raw_place_.row < kRows) {
    ++raw_place_.row;
    return;
  }
  // Past the bottom the terminal scrolls as a whole, row 25 included.
  ShiftUp(1, kRows, 1);
  grid_[kRows - 1].fill(' ');
}

void Transcript::Raw(const console::Screen& screen, std::string_view text) {
  if (!raw_) {
    // Must come before raw_ is set, because Sync does nothing afterwards.
    Sync(screen);
    raw_ = true;
    raw_place_ = GridPlace{screen.row(), screen.column()};
  }
  for (const char c : text) {
    // The wrap waits for the next character, so text ending in column 80 does not scroll by
    // itself.
    if (raw_place_.column > kColumns) RawLineFeed();
    grid_[raw_place_.row - 1][raw_place_.column - 1] = static_cast<std::uint8_t>(c);
    ++raw_place_.column;
  }
}

void Transcript::RawLineEnd(const console::Screen& screen) {
  // Empty text writes no cell; the call is there to enter raw mode and fix the starting place.
  Raw(screen, {});
  RawLineFeed();
}

void Transcript::Echoed(const console::Screen& screen, int first_row, int last_row) {
  Sync(screen);
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, kRows);
  for (int row = first_row; row <= last_row; ++row) {
    written_[row - 1] = Written{true, true, Trimmed(row)};
  }
  if (open_row_ >= first_row && open_row_ <= last_row) {
    open_row_ = 0;
    // The terminal has already ended this line, so no line feed may be added for it.
    line_open_ = false;
  }
}

void Transcript::EchoEndedLine() {
  if (open_row_ != 0) written_[open_row_ - 1].whole = true;
  open_row_ = 0;
  line_open_ = false;
}

void Transcript::LineTaken() {
  // Forgetting the record makes the next look send the row from its start; no line feed is owed on
  // a line that now belongs to others.
  if (open_row_ != 0) written_[open_row_ - 1] = Written{};
  open_row_ = 0;
  line_open_ = false;
}

void Transcript::Finish(const console::Screen& screen, std::string& out) {
  Sync(screen);
  const GridPlace place = raw_ ? raw_place_ : GridPlace{screen.row(), screen.column()};
  int last = kRows;
  while (last >= 1 && Trimmed(last).empty()) --last;
  // With "Goodbye" on row 1, a blank row 2 and the position on row 3, last is 1 and end is 3: row
  // 2 goes out as an empty line and row 3 is skipped.
  const int end = std::max(last, std::min(place.row, kRows));
  for (int row = 1; row <= end; ++row) {
    // The row the output position stands on, empty and below every word,
    // is where whatever follows goes: not a line of the screen's.
    if (row == place.row && row > last) continue;
    WriteWhole(row, out);
  }
  // Still needed when the loop wrote nothing, as after a clear that left a prompt's line open and
  // the screen empty.
  EndOpenLine(out);
}

}  // namespace vt
