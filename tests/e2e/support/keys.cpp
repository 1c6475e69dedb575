/*
 * Builds the byte sequences of keys that depend on a number, letter or modifier.
 */
#include "keys.h"

namespace e2e::keys {

std::string Function(int number) {
  static constexpr const char* kFunctionKeys[] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                                  "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                                  "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  // A number outside 1 to 12 gives an empty string, so nothing is typed.
  if (number < 1 || number > 12) return "";
  return kFunctionKeys[number - 1];
}

std::string Ctrl(char key) {
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  // Keeping the low five bits turns 'C' (0x43) into 0x03.
  return std::string(1, static_cast<char>(key & 0x1f));
}

std::string Alt(char key) { return std::string("\x1b") + key; }

std::string Kitty(int code, int modifiers) {
  std::string text = "\x1b[" + std::to_string(code);
  if (modifiers != 1) text.append(";").append(std::to_string(modifiers));
  return text + "u";
}

}  // namespace e2e::keys
