#ifndef ASTAVOLTRIX_VT_EDITED_FIELD_H_
#define ASTAVOLTRIX_VT_EDITED_FIELD_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "vt/transcript.h"

namespace vt {

// The line editor's field while it waits for a key, where a transcript
// holds its typing back: the text, the cursor's index in it, and where it
// starts on the screen as of the scrolls then.
struct EditedField {
  // The editor waits with the screen's position at text[cursor].
  static EditedField At(const console::Screen& screen, std::string_view text, std::size_t cursor) {
    const int at = (screen.row() - 1) * console::kScreenColumns + (screen.column() - 1) -
                   static_cast<int>(cursor);
    const int start = std::max(at, 0);
    return {std::string(text), cursor,
            GridPlace{start / console::kScreenColumns + 1, start % console::kScreenColumns + 1},
            screen.scroll_count()};
  }
  // Where the field starts now that the window may have scrolled.
  GridPlace Origin(const console::Screen& screen) const {
    const int scrolled = static_cast<int>(screen.scroll_count() - scrolls);
    return {std::max(origin.row - scrolled, 1), origin.row - scrolled >= 1 ? origin.column : 1};
  }

  std::string text;
  std::size_t cursor = 0;
  GridPlace origin;
  std::uint32_t scrolls = 0;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_EDITED_FIELD_H_
