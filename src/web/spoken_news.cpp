/*
 * Compares the screen's rows with a copy kept from the last look and returns the differences as
 * text. Look first scrolls that copy as the screen has scrolled since, or empties it after a
 * clear, so each call depends on the state the one before left.
 */
#include "web/spoken_news.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "vt/cp437.h"
#include "vt/utf8.h"

namespace web {
namespace {

bool IsBlank(char code) { return code == ' ' || code == '\0'; }

std::string Trimmed(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

std::string Spoken(const std::string& codes) {
  std::string text;
  for (const char c : codes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 32 && code <= 126) {
      text += c;
    } else {
      vt::AppendUtf8(vt::Cp437Glyph(code), text);
    }
  }
  return text;
}

}  // namespace

void SpokenNews::Scroll(int first, int last, std::uint32_t lines) {
  const int by = static_cast<int>(std::min<std::uint32_t>(lines, last - first + 1));
  if (by == 0) return;
  // Going down, each row is read before it is overwritten: with by = 2 on rows 1 to 24, row 1
  // takes row 3, and rows 23 and 24 become empty.
  for (int row = first; row <= last; ++row) {
    const int from = row + by;
    seen_[row - 1] = from <= last ? seen_[from - 1] : std::string();
  }
}

std::string SpokenNews::Look(const Rows& rows, std::uint32_t clears, std::uint32_t window_scrolls,
                             std::uint32_t screen_scrolls, std::optional<Field> field) {
  if (!looked_ || clears != clears_) {
    seen_.fill(std::string());
  } else {
    // The unsigned difference stays right when a counter wraps.
    Scroll(console::kWindowTop, console::kWindowBottom, window_scrolls - scrolls_);
    Scroll(1, console::kScreenRows, screen_scrolls - screen_scrolls_);
  }
  looked_ = true;
  clears_ = clears;
  scrolls_ = window_scrolls;
  screen_scrolls_ = screen_scrolls;

  std::vector<std::string> news;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    // Most rows at most waits are as they were: no copies made of them.
    if (rows[row - 1] == seen_[row - 1]) continue;
    const std::string now = Trimmed(rows[row - 1]);
    const std::string before = Trimmed(seen_[row - 1]);
    // Stored before the checks below, so a row they skip is not compared again until it changes.
    seen_[row - 1] = rows[row - 1];
    if (now.empty() || now == before) continue;
    if (field && field->row == row) {
      // The typing is the reader's to echo: only a new prompt is news.
      const std::size_t prompt = static_cast<std::size_t>(std::max(field->column - 1, 0));
      // A field at column 6 leaves the five characters "R1 = " to compare.
      if (Trimmed(now.substr(0, prompt)) == Trimmed(before.substr(0, prompt))) continue;
    }
    // The length 2 keeps the zero byte in the set.
    const std::size_t first = now.find_first_not_of(std::string_view(" \0", 2));
    news.push_back(Spoken(now.substr(first)));
  }
  if (static_cast<int>(news.size()) > kMostRowsTold) {
    // Of ten rows, the second to the eighth go.
    news.erase(news.begin() + 1, news.end() - 2);
  }
  std::string text;
  for (const std::string& line : news) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (text.empty() && bell_) text = kBeep;
  bell_ = false;
  return text;
}

}  // namespace web
