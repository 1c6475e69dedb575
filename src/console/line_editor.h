#ifndef ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_
#define ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_

#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/line_buffer.h"
#include "console/screen.h"

namespace console {

// Edits one line at the output position until Enter and returns its text;
// writes no line end itself. Ctrl+C and Ctrl+Break stop the program
// (BreakPressed). With redirected input the bytes are echoed as they come and
// the end of the input inside a line raises error 62.
std::string EditLine(Screen& screen, Keyboard& keyboard);

// The editor behind EditLine: a LineBuffer shown in a field that starts at
// the output position and runs on over as many rows as it needs, scrolling
// the text window when it passes the bottom row. Open for tests, which drive
// it key by key.
class LineEditor {
 public:
  LineEditor(Screen& screen, Keyboard& keyboard);

  // Waits for the next key, takes the characters typed ahead behind it, and
  // acts on them. False once Enter has ended the line; the output position
  // then stands just after the text, where writing it would have left it.
  bool Step();

  const LineBuffer& line() const { return line_; }
  // Where index 0 of the line stands; moves up as the window scrolls.
  int origin_row() const { return origin_row_; }
  int origin_column() const { return origin_column_; }

  // Characters typed ahead are put in as one change of at most this many.
  static constexpr std::size_t kMaxGroup = 16;

 private:
  struct Position {
    int row;
    int column;
  };

  Key NextKey();
  void PutGroup(Key first);
  void Act(Key key);
  // The screen position of a line index; scrolls the window (and the field
  // with it) until that position is inside it.
  Position Reveal(std::size_t index);
  // Shows what changed since the last redraw, from its first changed index on.
  void Redraw();
  void PlaceCursor();
  void PlaceAfterText();

  Screen& screen_;
  Keyboard& keyboard_;
  LineBuffer line_;
  // The text as the field shows it now.
  std::string shown_;
  int origin_row_;
  int origin_column_;
  // A key taken while collecting typed-ahead characters that is not one.
  std::optional<Key> held_;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_
