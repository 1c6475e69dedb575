#include "vt/pc_keys.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "vt/cp437.h"

namespace vt {

using console::Key;
using Kind = InputEvent::Kind;

InputEvent KeyEvent(Key key) {
  InputEvent event;
  event.key = key;
  return event;
}

InputEvent Answer(Kind kind) {
  InputEvent event;
  event.kind = kind;
  return event;
}

InputEvent KeyDownOnly() { return Answer(Kind::kKeyDownOnly); }
InputEvent PrintScreenDown() { return Answer(Kind::kPrintScreen); }


// The PC keyboard, US layout.

namespace {

struct AsciiTables {
  std::array<std::uint8_t, 128> scan{};  // scan code of a printable character
  std::array<char, 128> shifted{};       // the character with Shift
};

constexpr AsciiTables MakeAsciiTables() {
  AsciiTables t;
  struct Row {
    std::string_view plain, shift;
    std::uint8_t first_scan;
  };
  constexpr Row kRows[] = {
      {"1234567890-=", "!@#$%^&*()_+", 2},
      {"qwertyuiop[]", "QWERTYUIOP{}", 16},
      {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
      {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
  };
  for (const Row& row : kRows) {
    for (std::size_t i = 0; i < row.plain.size(); ++i) {
      const auto scan = static_cast<std::uint8_t>(row.first_scan + i);
      t.scan[static_cast<unsigned char>(row.plain[i])] = scan;
      t.scan[static_cast<unsigned char>(row.shift[i])] = scan;
      t.shifted[static_cast<unsigned char>(row.plain[i])] = row.shift[i];
    }
  }
  t.scan[' '] = 57;
  return t;
}

constexpr AsciiTables kAscii = MakeAsciiTables();

}  // namespace

char UsShifted(char32_t c) { return c < 128 ? kAscii.shifted[c] : 0; }

std::uint8_t UsScan(char32_t c) { return c < 128 ? kAscii.scan[c] : 0; }

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The key of one byte outside a sequence: a character, or a control code as
// the PC gives it with Ctrl.
Key ByteKey(unsigned char b) {
  switch (b) {
    case 0:
      return {0, 3};  // Ctrl+2 (Ctrl+@, Ctrl+Space on terminals)
    case 8:
    case 127:
      return {8, 14};  // terminals send either for Backspace
    case 9:
      return {9, 15};
    case 13:
      return {13, 28};
    case 27:
      return {27, 1};
    case 28:
      return {28, 43};  // Ctrl+Backslash
    case 29:
      return {29, 27};  // Ctrl+]
    case 30:
      return {30, 7};  // Ctrl+^ (Ctrl+6)
    case 31:
      return {31, 12};  // Ctrl+_ (Ctrl+-)
  }
  if (b < 27) return {b, UsScan('a' + b - 1)};
  if (b < 128) return {b, UsScan(b)};
  return {b, 0};
}

// A typed character: ASCII as its key, anything else by its code-page code
// with scan code 0 when the code page holds it. Code points that the code
// page shows among its control-code glyphs (a smiley is code 1) are not
// typed characters.
std::optional<Key> CharacterKey(char32_t c) {
  if (c >= 32 && c < 127) return ByteKey(static_cast<unsigned char>(c));
  if (c < 128) return std::nullopt;
  const std::optional<std::uint8_t> code = Cp437Code(c);
  if (!code || *code < 128) return std::nullopt;
  return Key{*code, 0};
}

// Alt with a character: letters, the digit row, - and = have extended codes
// whatever Shift says; Alt with any other character gives the character,
// as if Alt were not held.
std::optional<Key> AltCharacter(char32_t c) {
  if (c < 128 && c >= 32) {
    const std::uint8_t scan = UsScan(c);
    if (IsLetter(c)) return Key{0, scan};
    if (scan >= 2 && scan <= 13) return Key{0, static_cast<std::uint8_t>(118 + scan)};
  }
  return CharacterKey(c);
}

// Ctrl with a character: the control codes of the PC keyboard; the other
// combinations yield nothing.
std::optional<Key> CtrlCharacter(char32_t c) {
  if (IsLetter(c)) {
    const auto code = static_cast<std::uint8_t>(c & 0x1F);
    return Key{code, UsScan(c)};
  }
  switch (c) {
    case '[':
    case '{':
      return Key{27, 26};
    case ']':
    case '}':
      return Key{29, 27};
    case '\\':
    case '|':
      return Key{28, 43};
    case '6':
    case '^':
      return Key{30, 7};
    case '-':
    case '_':
      return Key{31, 12};
    case '2':
    case '@':
      return Key{0, 3};
    case ' ':
      return Key{32, 57};
  }
  return std::nullopt;
}


// xterm's and kitty's modifier parameter: 1 + bits. Meta counts as Alt;
// Super and Hyper have no PC meaning and are ignored, as are the locks
// (Caps Lock only shows in the case of a letter).
Mods ModsFrom(int value) {
  const int bits = value > 1 ? value - 1 : 0;
  return Mods{.shift = (bits & 1) != 0,
              .alt = (bits & (2 | 32)) != 0,
              .ctrl = (bits & 4) != 0,
              .caps_lock = (bits & 64) != 0};
}


struct Variants {
  Key plain, shift, ctrl, alt;
};

// Shift does not change the cursor keys of the PC. The Ctrl and Alt codes
// beyond those the line editor knows are the enhanced keyboard's.
constexpr Variants kNamedKeys[] = {
    {{0, 72}, {0, 72}, {0, 141}, {0, 152}},   // Up
    {{0, 80}, {0, 80}, {0, 145}, {0, 160}},   // Down
    {{0, 77}, {0, 77}, {0, 116}, {0, 157}},   // Right
    {{0, 75}, {0, 75}, {0, 115}, {0, 155}},   // Left
    {{0, 71}, {0, 71}, {0, 119}, {0, 151}},   // Home
    {{0, 79}, {0, 79}, {0, 117}, {0, 159}},   // End
    {{0, 73}, {0, 73}, {0, 132}, {0, 153}},   // PgUp
    {{0, 81}, {0, 81}, {0, 118}, {0, 161}},   // PgDn
    {{0, 82}, {0, 82}, {0, 146}, {0, 162}},   // Ins
    {{0, 83}, {0, 83}, {0, 147}, {0, 163}},   // Del
    {{9, 15}, {0, 15}, {0, 148}, {0, 165}},   // Tab
    {{13, 28}, {13, 28}, {10, 28}, {0, 28}},  // Enter
    {{8, 14}, {8, 14}, {127, 14}, {0, 14}},   // Backspace
    {{27, 1}, {27, 1}, {27, 1}, {0, 1}},      // Esc
};

Named FunctionKey(int n) { return static_cast<Named>(static_cast<int>(Named::kF1) + n - 1); }

// The PC gives one code per key and takes Alt before Ctrl before Shift.
InputEvent NamedKey(Named named, Mods mods) {
  if (named == Named::kBegin) return KeyDownOnly();
  Variants v;
  const int index = static_cast<int>(named);
  if (named >= Named::kF1) {
    const int n = index - static_cast<int>(Named::kF1);  // 0 to 11
    const auto code = [n](int f1, int f11) {
      return Key{0, static_cast<std::uint8_t>(n < 10 ? f1 + n : f11 + n - 10)};
    };
    v = {code(59, 133), code(84, 135), code(94, 137), code(104, 139)};
  } else {
    v = kNamedKeys[index];
  }
  const Key key = mods.alt ? v.alt : mods.ctrl ? v.ctrl : mods.shift ? v.shift : v.plain;
  return KeyEvent(key);
}

}  // namespace vt
