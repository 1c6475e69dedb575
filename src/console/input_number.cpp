#include "console/input_number.h"

#include <algorithm>
#include <string>

#include "console/line_editor.h"

namespace console {
namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";

// The prompt goes through the ordinary character output with no line end put
// before it: one that does not fit on the rest of the row wraps instead of
// moving to the next row. In one piece when it fits and holds no control
// character (then PrintText's fit rule cannot move it); both give the same
// screen.
void WritePrompt(Screen& screen, std::string_view prompt) {
  const bool fits = static_cast<int>(prompt.size()) <= kScreenColumns + 1 - screen.column();
  const bool plain = std::none_of(prompt.begin(), prompt.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (fits && plain) {
    screen.PrintText(prompt, false);
  } else {
    for (char c : prompt) screen.WriteCharacter(static_cast<unsigned char>(c));
  }
}

// Written after the line end of Enter: the row below the entered line is
// passed over and the message stands on the next one.
void RefuseLine(Screen& screen, errors::ErrorCode error) {
  if (error != errors::kNoError) {
    screen.LineEnd();
    screen.PrintText(errors::ErrorMessage(error), false);
  }
  screen.LineEnd();
  screen.PrintText(kRedoFromStart, false);
  screen.LineEnd();
}

}  // namespace

Real InputNumber(Screen& screen, Keyboard& keyboard, std::string_view prompt) {
  // Screen is the screen itself: the prompt never follows output that went to
  // the printer.
  for (;;) {
    WritePrompt(screen, prompt);
    const std::string line = EditLine(screen, keyboard);
    screen.LineEnd();
    const numeric::ParseResult number = numeric::ParseNumber(line);
    if (number.error == numeric::NumberError::kNone && number.next_character == 0) {
      return number.value;
    }
    RefuseLine(screen, ErrorCodeOf(number.error));
  }
}

errors::ErrorCode ErrorCodeOf(numeric::NumberError error) {
  switch (error) {
    case numeric::NumberError::kNone:
      break;
    case numeric::NumberError::kOverflow:
      return errors::kOverflow;
    case numeric::NumberError::kTypeMismatch:
      return errors::kTypeMismatch;
  }
  return errors::kNoError;
}

}  // namespace console
