#ifndef ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
#define ASTAVOLTRIX_TERMINAL_RAW_MODE_H_

#include <termios.h>

#include <cstddef>
#include <optional>

#include "terminal/undo_stack.h"

namespace terminal {

// The single-key mode the console needs, made from the settings found: no
// echo, no line buffering, no signal keys (the break key reaches the program
// as a key), no flow control, and no output processing unless kept: the
// terminal that the program does not draw on keeps turning the line feeds
// that others write to it (a tee behind the program) into line ends.
termios RawSettings(const termios& found, bool keep_output_processing = false);

// What the input held as it left the terminal's line mode: keys typed
// before, which the terminal has echoed and changed as its settings said
// (a carriage return made a line feed).
struct CookedInput {
  std::size_t count = 0;
  bool line_feed_is_enter = false;
};

// Switches terminal fd to raw mode and pushes what gives its settings back.
// None when fd is not a terminal or refuses the change.
std::optional<CookedInput> EnterRawMode(int fd, UndoStack& undo,
                                        bool keep_output_processing = false);

// The output side alone, for a terminal the program draws on while its keys
// come from elsewhere: no output processing, so that a line feed moves the
// cursor down and nothing else. False as above.
bool EnterRawOutput(int fd, UndoStack& undo);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
