#ifndef ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_
#define ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_

#include <string_view>

#include "console/basic_types.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

// Asks for one number: writes the prompt as it stands, edits a line, writes a
// line end, reads the line. A line that is not exactly one number gets
// "Redo from start" (after "Overflow" or "Type mismatch" where the number
// itself is bad) and the prompt again; only an accepted value comes back.
Real InputNumber(Screen& screen, Keyboard& keyboard, std::string_view prompt);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_
