#ifndef ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_
#define ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

inline constexpr std::size_t kMaxLineLength = 255;

// Edits one line at the output position until Enter and returns its text;
// writes no line end itself. Ctrl+C and Ctrl+Break stop the program
// (StopOnBreak). With redirected input the bytes are echoed as they come and
// the end of the input inside a line raises error 62.
std::string EditLine(Screen& screen, Keyboard& keyboard);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_LINE_EDITOR_H_
