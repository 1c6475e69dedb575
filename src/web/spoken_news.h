#ifndef ASTAVOLTRIX_WEB_SPOKEN_NEWS_H_
#define ASTAVOLTRIX_WEB_SPOKEN_NEWS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"

namespace web {

// What a screen reader is told at each wait for a key: the rows that are new
// or changed since the last wait, in reading order, once each. A row that
// only scrolled is not news; the line editor's field is the reader's own
// echo of the typing, so of the row being typed on only its prompt counts.
// Pure: it is shown the rows and gives text.
class SpokenNews {
 public:
  // Each row's character codes, 80 to a row.
  using Rows = std::array<std::string, console::kScreenRows>;
  // Where the line editor's field begins, while it waits.
  struct Field {
    int row;
    int column;
  };

  // The rows at a wait: what is news in them, as UTF-8 lines joined by line
  // feeds, empty when there is none. window_scrolls counts the scrolls of
  // rows 1 to 24, screen_scrolls those of all 25 rows (text written at the
  // bottom outside the model); a new screen: clears changed.
  std::string Look(const Rows& rows, std::uint32_t clears, std::uint32_t window_scrolls,
                   std::uint32_t screen_scrolls, std::optional<Field> field);
  // A beep since the last look: news only where nothing else is.
  void Bell() { bell_ = true; }

  // What a beep alone is announced as.
  static constexpr const char* kBeep = "Beep";
  // A new screen of more rows than this is told by its first row and its
  // last two (the title, the question), not row by row: the rest can be
  // read on the page.
  static constexpr int kMostRowsTold = 6;

 private:
  // Rows first to last moved up by lines, as they scrolled.
  void Scroll(int first, int last, std::uint32_t lines);

  Rows seen_;
  bool looked_ = false;
  std::uint32_t clears_ = 0;
  std::uint32_t scrolls_ = 0;
  std::uint32_t screen_scrolls_ = 0;
  bool bell_ = false;
};

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_SPOKEN_NEWS_H_
