#include "console/edit_keys.h"

namespace console {
namespace {

EditAction ClassifyCharacter(std::uint8_t c) {
  // clang-format off
  switch (c) {
    case 2: return EditAction::kWordLeft;       // Ctrl+B
    case 3: return EditAction::kInterrupt;      // Ctrl+C
    case 5: return EditAction::kDeleteToEnd;    // Ctrl+E
    case 6: return EditAction::kWordRight;      // Ctrl+F
    case 7: return EditAction::kBeep;           // Ctrl+G
    case 8: return EditAction::kBackspace;      // Backspace, Ctrl+H
    case 9: return EditAction::kTab;            // Tab, Ctrl+I
    case 10: return EditAction::kLineFeed;      // Ctrl+J
    case 11: return EditAction::kHome;          // Ctrl+K
    case 12: return EditAction::kBeep;          // Ctrl+L
    case 13: return EditAction::kEnter;         // Enter, Ctrl+M
    case 14: return EditAction::kEnd;           // Ctrl+N
    case 18: return EditAction::kToggleInsert;  // Ctrl+R
    case 20: return EditAction::kKeyLabels;     // Ctrl+T
    case 21: return EditAction::kClear;         // Ctrl+U
    case 27: return EditAction::kClear;         // Esc
    case 28: return EditAction::kRight;         // Ctrl+backslash
    case 29: return EditAction::kLeft;          // Ctrl+]
    case 30: return EditAction::kBeep;          // Ctrl+^
    case 31: return EditAction::kBeep;          // Ctrl+_
    // Ctrl+A, D, O, P, Q, S, V to Z, Ctrl+Backspace (127) and every code
    // from 32 up go into the line and show their glyphs.
    default: return EditAction::kPut;
  }
  // clang-format on
}

bool IsBeepScan(std::uint8_t scan) {
  switch (scan) {
    case 3:    // Ctrl+2
    case 15:   // Shift+Tab
    case 72:   // Up
    case 73:   // PgUp
    case 80:   // Down
    case 81:   // PgDn
    case 118:  // Ctrl+PgDn
    case 119:  // Ctrl+Home
    case 132:  // Ctrl+PgUp
      return true;
    default:
      break;
  }
  return (scan >= 16 && scan <= 25) ||    // Alt+Q to Alt+P
         (scan >= 30 && scan <= 38) ||    // Alt+A to Alt+L
         (scan >= 44 && scan <= 50) ||    // Alt+Z to Alt+M
         (scan >= 84 && scan <= 113) ||   // Shift, Ctrl, Alt with F1 to F10
         (scan >= 120 && scan <= 131) ||  // Alt with 1 to 0, - and =
         (scan >= 135 && scan <= 140);    // Shift, Ctrl, Alt with F11, F12
}

EditAction ClassifyScan(std::uint8_t scan) {
  // clang-format off
  switch (scan) {
    case 0: return EditAction::kBreak;  // Ctrl+Break is the pair 0, 0
    case 71: return EditAction::kHome;
    case 75: return EditAction::kLeft;
    case 77: return EditAction::kRight;
    case 79: return EditAction::kEnd;
    case 82: return EditAction::kToggleInsert;
    case 83: return EditAction::kDelete;
    case 115: return EditAction::kWordLeft;
    case 116: return EditAction::kWordRight;
    case 117: return EditAction::kDeleteToEnd;
    default: break;
  }
  // clang-format on
  // F1 to F12 (59 to 68, 133, 134) would put in their texts, and no function
  // key has one; every other scan-only key is ignored without a sound.
  return IsBeepScan(scan) ? EditAction::kBeep : EditAction::kNothing;
}

}  // namespace

EditAction ClassifyEditKey(Key key) {
  const bool cursor_block = (key.character == 224 || key.character == 240) && key.scan != 0;
  if (key.character == 0 || cursor_block) return ClassifyScan(key.scan);
  return ClassifyCharacter(key.character);
}

}  // namespace console
