#ifndef ASTAVOLTRIX_CONSOLE_EDIT_KEYS_H_
#define ASTAVOLTRIX_CONSOLE_EDIT_KEYS_H_

#include "console/keyboard.h"

namespace console {

// What a key does in the line editor. Each key and its control-key twin give
// the same action: Left (0, 75) and Ctrl+] (29) are both kLeft.
enum class EditAction {
  kPut,           // a character for the line
  kEnter,         // Enter, Ctrl+M
  kBackspace,     // Backspace, Ctrl+H
  kDelete,        // Del
  kToggleInsert,  // Ins, Ctrl+R
  kLeft,          // Left, Ctrl+]
  kRight,         // Right, Ctrl+backslash
  kHome,          // Home, Ctrl+K
  kEnd,           // End, Ctrl+N
  kWordLeft,      // Ctrl+Left, Ctrl+B
  kWordRight,     // Ctrl+Right, Ctrl+F
  kDeleteToEnd,   // Ctrl+End, Ctrl+E
  kClear,         // Esc, Ctrl+U
  kTab,           // Tab, Ctrl+I
  kLineFeed,      // Ctrl+J: nothing, but insert mode ends
  kKeyLabels,     // Ctrl+T
  kInterrupt,     // Ctrl+C
  kBreak,         // Ctrl+Break
  kBeep,          // keys the editor has no use for but answers
  kNothing,       // function keys (no texts here) and other keys without a character
};

// Character codes 224 and 240 with a scan code come from the separate cursor
// block of some keyboards and count as 0.
EditAction ClassifyEditKey(Key key);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_EDIT_KEYS_H_
