#ifndef ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
#define ASTAVOLTRIX_TERMINAL_RAW_MODE_H_

#include <termios.h>

#include "terminal/undo_stack.h"

namespace terminal {

// The single-key mode the console needs, made from the settings found: no
// echo, no line buffering, no signal keys (the break key reaches the program
// as a key), no flow control, no output processing.
termios RawSettings(const termios& found);

// Switches terminal fd to raw mode and pushes what gives its settings back.
// False when fd is not a terminal or refuses the change.
bool EnterRawMode(int fd, UndoStack& undo);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
