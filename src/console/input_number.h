#ifndef ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_
#define ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_

#include <string_view>

#include "console/basic_types.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "errors/error_code.h"
#include "numeric/number_reading.h"

namespace console {

// Asks for one number: writes the prompt as it stands, edits a line, writes a
// line end, reads the line. A line that is not exactly one number gets
// "Redo from start" (after "Overflow" or "Type mismatch" where the number
// itself is bad) and the prompt again; only an accepted value comes back.
Real InputNumber(Screen& screen, Keyboard& keyboard, std::string_view prompt);

// The run-time error a number that is no Real is reported as:
// ErrorCodeOf(NumberError::kOverflow) == errors::kOverflow (6), a type mark it
// does not fit errors::kTypeMismatch (13), no error errors::kNoError.
errors::ErrorCode ErrorCodeOf(numeric::NumberError error);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_INPUT_NUMBER_H_
