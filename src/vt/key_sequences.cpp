#include "vt/key_sequences.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vt {

using console::Key;


// Parameters: fields split by ';', subfields by ':'. An empty number is -1.


// Numbers beyond any key code are held at this value.
namespace {

constexpr int kNumberLimit = 10'000'000;

}  // namespace

bool ParseParams(std::string_view text, Params& p) {
  p.fields = 1;
  p.subfields[0] = 1;
  p.value[0][0] = -1;
  int field = 0, sub = 0;
  bool kept = true;  // false past the fields and subfields there is room for
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!kept) continue;
      int& v = p.value[field][sub];
      v = std::min(std::max(v, 0) * 10 + (c - '0'), kNumberLimit);
    } else if (c == ';') {
      if (field + 1 >= Params::kFields) {
        kept = false;
        continue;
      }
      ++field;
      sub = 0;
      kept = true;
      p.fields = field + 1;
      p.subfields[field] = 1;
      p.value[field][0] = -1;
    } else if (c == ':') {
      if (!kept || sub + 1 >= Params::kSubfields) {
        kept = false;
        continue;
      }
      ++sub;
      p.subfields[field] = sub + 1;
      p.value[field][sub] = -1;
    } else {
      return false;
    }
  }
  return true;
}

// The modifiers of a legacy sequence (CSI 1;5A, CSI 3;5~, with kitty also
// CSI 1;5:1A) and whether it reports a release, which is not a key-down.
bool IsRelease(const Params& p) { return p.Get(1, 1, 1) == 3; }
Mods LegacyMods(const Params& p) { return ModsFrom(p.Get(1, 0, 1)); }

// The keypad keys of the kitty protocol (57399 to 57427) and of the
// application keypad (Esc O p and the like): digits and operators give their
// characters with the keypad's scan codes, the rest are navigation keys.

namespace {

constexpr KeypadKey kKittyKeypad[] = {
    {'0', 82, {}},          {'1', 79, {}},          {'2', 80, {}},
    {'3', 81, {}},          {'4', 75, {}},          {'5', 76, {}},
    {'6', 77, {}},          {'7', 71, {}},          {'8', 72, {}},
    {'9', 73, {}},          {'.', 83, {}},          {'/', 53, {}},
    {'*', 55, {}},          {'-', 74, {}},          {'+', 78, {}},
    {0, 0, Named::kEnter},  {'=', 13, {}},  // Enter, Equal
    {',', 51, {}},                          // Separator
    {0, 0, Named::kLeft},   {0, 0, Named::kRight},  {0, 0, Named::kUp},
    {0, 0, Named::kDown},   {0, 0, Named::kPageUp}, {0, 0, Named::kPageDown},
    {0, 0, Named::kHome},   {0, 0, Named::kEnd},    {0, 0, Named::kInsert},
    {0, 0, Named::kDelete}, {0, 0, Named::kBegin},
};
constexpr int kKittyKeypadFirst = 57399;

}  // namespace

InputEvent KeypadEvent(const KeypadKey& k, Mods mods) {
  if (k.character == 0) return NamedKey(k.named, mods);
  return KeyEvent(Key{static_cast<std::uint8_t>(k.character), k.scan});
}

// Esc O p .. Esc O y and the operators of the application keypad, in the
// order of the kitty keypad table.
std::optional<KeypadKey> ApplicationKeypad(char final) {
  constexpr std::string_view kFinals = "pqrstuvwxynojmkMXl";
  const std::size_t at = kFinals.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return kKittyKeypad[at];
}

// The letter-final keys of xterm (CSI A, CSI 1;5A, SS3 A); E is keypad 5 of
// xterm, G that of the Linux console.
std::optional<Named> LetterKey(char final) {
  struct Letter {
    char final;
    Named named;
  };
  constexpr Letter kLetters[] = {
      {'A', Named::kUp},   {'B', Named::kDown}, {'C', Named::kRight}, {'D', Named::kLeft},
      {'H', Named::kHome}, {'F', Named::kEnd},  {'E', Named::kBegin}, {'G', Named::kBegin},
      {'P', Named::kF1},   {'Q', Named::kF2},   {'R', Named::kF3},    {'S', Named::kF4},
  };
  for (const Letter& letter : kLetters) {
    if (letter.final == final) return letter.named;
  }
  return std::nullopt;
}

// CSI n ~ of VT220, xterm, rxvt and the Linux console. The rxvt and Linux
// console F13 to F20 (25~ to 34~) are what they send for Shift+F3 to
// Shift+F10; their Shift+F1 and Shift+F2 are the same as F11 and F12.

namespace {

constexpr TildeKey kTildeKeys[] = {
    {1, Named::kHome, false}, {2, Named::kInsert, false}, {3, Named::kDelete, false},
    {4, Named::kEnd, false},  {5, Named::kPageUp, false}, {6, Named::kPageDown, false},
    {7, Named::kHome, false}, {8, Named::kEnd, false},    {11, Named::kF1, false},
    {12, Named::kF2, false},  {13, Named::kF3, false},    {14, Named::kF4, false},
    {15, Named::kF5, false},  {17, Named::kF6, false},    {18, Named::kF7, false},
    {19, Named::kF8, false},  {20, Named::kF9, false},    {21, Named::kF10, false},
    {23, Named::kF11, false}, {24, Named::kF12, false},   {25, Named::kF3, true},
    {26, Named::kF4, true},   {28, Named::kF5, true},     {29, Named::kF6, true},
    {31, Named::kF7, true},   {32, Named::kF8, true},     {33, Named::kF9, true},
    {34, Named::kF10, true},
};

}  // namespace

const TildeKey* TildeKeyOf(int n) {
  for (const TildeKey& key : kTildeKeys) {
    if (key.number == n) return &key;
  }
  return nullptr;
}

// A key given by its code point and modifiers: the kitty protocol's
// CSI code[:shifted[:base]];mods[:event];text u, and xterm's
// modifyOtherKeys forms CSI 27;mods;code ~ and CSI code;mods u.
// With the kitty protocol every key-down is reported, also of keys that
// give nothing here: those are key-downs without a key.
void CodePointKey(int code, int shifted, Mods mods, const Params* text,
                  std::vector<InputEvent>& events) {
  if (code <= 0) return;
  switch (code) {
    case 8:
    case 127:
      events.push_back(NamedKey(Named::kBackspace, mods));
      return;
    case 9:
      events.push_back(NamedKey(Named::kTab, mods));
      return;
    case 13:
      events.push_back(NamedKey(Named::kEnter, mods));
      return;
    case 27:
      events.push_back(NamedKey(Named::kEscape, mods));
      return;
    case 57361: {
      // Print Screen, alone or with Shift, copies the screen, once per press
      // however long it is held; with Ctrl or Alt it is a key of its own on
      // the PC, which the console does not offer.
      const bool repeat = text != nullptr && text->Get(1, 1, 1) == 2;
      events.push_back(repeat || mods.ctrl || mods.alt ? KeyDownOnly() : PrintScreenDown());
      return;
    }
    case 57362:  // Pause: with Ctrl it is Break
      events.push_back(mods.ctrl ? KeyEvent(Key{0, 0}) : KeyDownOnly());
      return;
  }
  if (code >= kKittyKeypadFirst &&
      code < kKittyKeypadFirst + static_cast<int>(std::size(kKittyKeypad))) {
    events.push_back(KeypadEvent(kKittyKeypad[code - kKittyKeypadFirst], mods));
    return;
  }
  if (code < 32) return events.push_back(KeyEvent(ByteKey(static_cast<unsigned char>(code))));
  // The private-use code points are the protocol's other functional keys:
  // the lock keys, Shift, Ctrl, Alt and the rest.
  if (code >= 0xE000 && code <= 0xF8FF) return events.push_back(KeyDownOnly());
  const auto c = static_cast<char32_t>(code);
  std::optional<Key> key;
  if (mods.alt) {
    key = AltCharacter(c);
  } else if (mods.ctrl) {
    key = CtrlCharacter(c);
  } else {
    // The associated text keeps the user's layout; without it, the shifted
    // key, or the US layout's shift.
    if (text != nullptr && text->fields > 2 && text->Has(2, 0)) {
      const std::size_t before = events.size();
      for (int i = 0; i < text->subfields[2]; ++i) {
        const int t = text->Get(2, i, -1);
        if (t < 0) continue;
        if (std::optional<Key> k = CharacterKey(static_cast<char32_t>(t))) {
          events.push_back(KeyEvent(*k));
        }
      }
      if (events.size() == before) events.push_back(KeyDownOnly());
      return;
    }
    char32_t typed = c;
    if (mods.shift && shifted >= 0) {
      typed = static_cast<char32_t>(shifted);
    } else if (mods.shift && c < 128 && UsShifted(c) != 0) {
      typed = static_cast<char32_t>(UsShifted(c));
    }
    if (mods.caps_lock && IsLetter(typed)) typed ^= 0x20;
    key = CharacterKey(typed);
  }
  events.push_back(key ? KeyEvent(*key) : KeyDownOnly());
}


}  // namespace vt
