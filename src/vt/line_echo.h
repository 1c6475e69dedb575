#ifndef ASTAVOLTRIX_VT_LINE_ECHO_H_
#define ASTAVOLTRIX_VT_LINE_ECHO_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// The line being edited, shown on the keys' terminal while the output goes
// to a file or a pipe. Whatever reads the pipe (a tee) may copy the finished
// lines onto that same terminal, so the echo takes the row where the
// output's unfinished line stands, with that line (the prompt) drawn again
// before the field, and is wiped before the finished line goes out: the
// terminal then shows each line once, and the pipe gets only finished lines.
// Makes the bytes; the caller writes them.
class LineEcho {
 public:
  // Shows prompt and text (screen character codes, each in one column) on a
  // terminal `width` columns wide, with the cursor before text[cursor], in
  // place of what was shown before. Empty when that is already on view.
  std::string Show(std::string_view prompt, std::string_view text, std::size_t cursor, int width);
  // Wipes what is shown and writes `kept` (what the output has already
  // given a reader of the unfinished line) in its place, the cursor after
  // it. Empty when nothing is shown.
  std::string Wipe(std::string_view kept = {});
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
  // Rows from the echo's first row down to the row the cursor was left on.
  int cursor_row_ = 0;
  std::string shown_bytes_;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_LINE_ECHO_H_
