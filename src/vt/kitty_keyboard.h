#ifndef ASTAVOLTRIX_VT_KITTY_KEYBOARD_H_
#define ASTAVOLTRIX_VT_KITTY_KEYBOARD_H_

#include <string_view>

namespace vt {

// Disambiguated keys, press/repeat/release events, every key as an escape
// code, with its text: keys keep the keyboard's layout and Esc needs no wait.
inline constexpr std::string_view kKittyPush = "\x1b[>27u";
inline constexpr std::string_view kKittyPop = "\x1b[<u";

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_KITTY_KEYBOARD_H_
