#include "web/spoken_news.h"

#include <algorithm>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/utf8.h"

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
      terminal::AppendUtf8(terminal::Cp437Glyph(code), text);
    }
  }
  return text;
}

}  // namespace

std::string SpokenNews::Look(const Rows& rows, std::uint32_t clears, std::uint32_t window_scrolls,
                             std::optional<Field> field) {
  if (!looked_ || clears != clears_) {
    seen_.fill(std::string());
  } else if (const std::uint32_t by = window_scrolls - scrolls_; by > 0) {
    const int lines = static_cast<int>(std::min<std::uint32_t>(by, console::kWindowBottom));
    for (int row = console::kWindowTop; row <= console::kWindowBottom; ++row) {
      const int from = row + lines;
      seen_[row - 1] = from <= console::kWindowBottom ? seen_[from - 1] : std::string();
    }
  }
  looked_ = true;
  clears_ = clears;
  scrolls_ = window_scrolls;

  std::vector<std::string> news;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    const std::string now = Trimmed(rows[row - 1]);
    const std::string before = Trimmed(seen_[row - 1]);
    seen_[row - 1] = rows[row - 1];
    if (now.empty() || now == before) continue;
    if (field && field->row == row) {
      // The typing is the reader's to echo: only a new prompt is news.
      const std::size_t prompt = static_cast<std::size_t>(std::max(field->column - 1, 0));
      if (Trimmed(now.substr(0, prompt)) == Trimmed(before.substr(0, prompt))) continue;
    }
    news.push_back(Spoken(now));
  }
  if (static_cast<int>(news.size()) > kMostRowsTold) {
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
