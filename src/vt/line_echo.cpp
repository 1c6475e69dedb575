#include "vt/line_echo.h"

#include <algorithm>

#include "vt/cp437.h"
#include "vt/utf8.h"

namespace vt {
namespace {

void AppendCsi(int count, char command, std::string& out) {
  if (count <= 0) return;
  out += "\x1b[";
  out += std::to_string(count);
  out += command;
}

void AppendGlyphs(std::string_view codes, std::string& out) {
  for (char code : codes) AppendUtf8(Cp437Glyph(static_cast<std::uint8_t>(code)), out);
}

}  // namespace

std::string LineEcho::Show(std::string_view prompt, std::string_view text, std::size_t cursor,
                           int width) {
  width = std::max(width, 1);
  std::string drawn;
  AppendGlyphs(prompt, drawn);
  AppendGlyphs(text, drawn);
  drawn += '\0';
  drawn += std::to_string(prompt.size() + cursor) + ',' + std::to_string(width);
  if (shown_ && drawn == shown_bytes_) return {};
  shown_bytes_ = std::move(drawn);

  std::string out = shown_ ? Wipe() : std::string("\r\x1b[J");
  AppendGlyphs(prompt, out);
  AppendGlyphs(text, out);
  // Each code takes one column; a row filled to its last column leaves the
  // cursor there until the next character.
  const int cells = static_cast<int>(prompt.size() + text.size());
  const int at = static_cast<int>(prompt.size() + std::min(cursor, text.size()));
  const int last_row = cells == 0 ? 0 : (cells - 1) / width;
  if (at == cells && cells > 0 && cells % width == 0) {
    // The cursor stands past a full row: the row below must exist for it.
    out += "\r\n";
    cursor_row_ = cells / width;
  } else {
    AppendCsi(last_row - at / width, 'A', out);
    out += '\r';
    AppendCsi(at % width, 'C', out);
    cursor_row_ = at / width;
  }
  shown_ = true;
  return out;
}

std::string LineEcho::Wipe(std::string_view kept) {
  if (!shown_) return {};
  std::string out;
  AppendCsi(cursor_row_, 'A', out);
  out += "\r\x1b[J";
  AppendGlyphs(kept, out);
  shown_ = false;
  cursor_row_ = 0;
  return out;
}

}  // namespace vt
