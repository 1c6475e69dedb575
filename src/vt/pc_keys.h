#ifndef ASTAVOLTRIX_VT_PC_KEYS_H_
#define ASTAVOLTRIX_VT_PC_KEYS_H_

#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "vt/key_decoder.h"

// The PC keyboard (US layout) as the decoder gives it: which character and
// scan code a key yields with the modifiers held.
namespace vt {

InputEvent KeyEvent(console::Key key);
InputEvent Answer(InputEvent::Kind kind);
InputEvent KeyDownOnly();
InputEvent PrintScreenDown();

bool IsLetter(char32_t c);
// The US layout's character with Shift, and the scan code of a printable
// ASCII character; 0 where there is none.
//   UsShifted('1') == '!', UsScan('a') == 30
char UsShifted(char32_t c);
std::uint8_t UsScan(char32_t c);

// The key of one byte outside a sequence: a character, or a control code as
// the PC gives it with Ctrl.  ByteKey(1) == {1, 30} (Ctrl+A)
console::Key ByteKey(unsigned char b);
// A typed character; none for code points the code page lacks.
std::optional<console::Key> CharacterKey(char32_t c);
std::optional<console::Key> AltCharacter(char32_t c);
std::optional<console::Key> CtrlCharacter(char32_t c);

struct Mods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool caps_lock = false;
};

// xterm's and kitty's modifier parameter: 1 + bits.
Mods ModsFrom(int value);

// Keys without a character, and Tab, Enter, Backspace and Esc, which change
// with the modifiers.
// clang-format off
enum class Named {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kTab, kEnter, kBackspace, kEscape,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kBegin,  // keypad 5 without Num Lock: a key-down without a key
};
// clang-format on

Named FunctionKey(int n);
// The PC gives one code per key and takes Alt before Ctrl before Shift.
InputEvent NamedKey(Named named, Mods mods);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_PC_KEYS_H_
