#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/cp437.h"

namespace terminal {
namespace {

using console::Key;
using Kind = InputEvent::Kind;

// Longer sequences are still read to their end, but dropped: no key needs
// more, and an endless one must not grow the buffer.
constexpr std::size_t kMaxSequence = 128;

constexpr unsigned char kEsc = 0x1B;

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

// ---------------------------------------------------------------------------
// The PC keyboard, US layout.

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
  if (b < 27) return {b, kAscii.scan['a' + b - 1]};
  if (b < 128) return {b, kAscii.scan[b]};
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
    const std::uint8_t scan = kAscii.scan[c];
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
    return Key{code, kAscii.scan[c]};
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

struct Mods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool caps_lock = false;
};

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

// ---------------------------------------------------------------------------
// Parameters: fields split by ';', subfields by ':'. An empty number is -1.

struct Params {
  static constexpr int kFields = 8;
  static constexpr int kSubfields = 8;
  std::array<std::array<int, kSubfields>, kFields> value{};
  std::array<int, kFields> subfields{};
  int fields = 0;

  int Get(int field, int sub, int fallback) const {
    if (field >= fields || sub >= subfields[field]) return fallback;
    const int v = value[field][sub];
    return v < 0 ? fallback : v;
  }
  bool Has(int field, int sub) const { return Get(field, sub, -1) >= 0; }
};

// Numbers beyond any key code are held at this value.
constexpr int kNumberLimit = 10'000'000;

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
struct KeypadKey {
  char character;  // 0: a navigation key
  std::uint8_t scan;
  Named named;
};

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
struct TildeKey {
  int number;
  Named named;
  bool shift;
};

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
  // the lock keys, Print Screen, Shift, Ctrl, Alt and the rest.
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
    } else if (mods.shift && c < 128 && kAscii.shifted[c] != 0) {
      typed = static_cast<char32_t>(kAscii.shifted[c]);
    }
    if (mods.caps_lock && IsLetter(typed)) typed ^= 0x20;
    key = CharacterKey(typed);
  }
  events.push_back(key ? KeyEvent(*key) : KeyDownOnly());
}

// Where a UTF-8 lead byte says how many continuation bytes follow; 0 for a
// byte that cannot start a character.
int Utf8Continuations(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return 0;
}

// Whether b may follow the bytes so far; the first continuation byte rules
// out overlong forms, surrogates and code points beyond U+10FFFF.
bool Utf8Follows(std::string_view so_far, unsigned char b) {
  if (so_far.size() == 1) {
    switch (static_cast<unsigned char>(so_far[0])) {
      case 0xE0:
        return b >= 0xA0 && b <= 0xBF;
      case 0xED:
        return b >= 0x80 && b <= 0x9F;
      case 0xF0:
        return b >= 0x90 && b <= 0xBF;
      case 0xF4:
        return b >= 0x80 && b <= 0x8F;
    }
  }
  return b >= 0x80 && b <= 0xBF;
}

char32_t Utf8Decode(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t c = bytes.size() == 2 ? lead & 0x1F : bytes.size() == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// The byte machine.

void KeyDecoder::Feed(std::string_view bytes, Micros now, std::vector<InputEvent>& events) {
  // What waited past its window is settled before the new bytes are read,
  // even if nobody called Expire in time.
  Expire(now, events);
  if (bytes.empty()) return;
  for (char c : bytes) Step(static_cast<unsigned char>(c), events);
  last_byte_ = now;
}

void KeyDecoder::Expire(Micros now, std::vector<InputEvent>& events) {
  if (state_ != State::kGround && now >= last_byte_ + kEscapeWindow) Settle(events);
}

std::optional<Micros> KeyDecoder::Deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return last_byte_ + kEscapeWindow;
}

void KeyDecoder::Begin(State state, unsigned char byte) {
  state_ = state;
  pending_.assign(1, static_cast<char>(byte));
  length_ = 1;
  overlong_ = false;
}

void KeyDecoder::Continue(State state, unsigned char byte) {
  state_ = state;
  ++length_;
  if (pending_.size() < kMaxSequence) {
    pending_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  pending_.clear();
  length_ = 0;
  overlong_ = false;
}

// A byte that has no place in the sequence ends it: what came before is
// dropped, the byte is read afresh.
void KeyDecoder::Abort(unsigned char byte, std::vector<InputEvent>& events) {
  Reset();
  Ground(byte, events);
}

void KeyDecoder::Step(unsigned char b, std::vector<InputEvent>& events) {
  switch (state_) {
    case State::kGround:
      Ground(b, events);
      return;
    case State::kEscape:
      AfterEscape(b, events);
      return;
    case State::kCsi:
      // Esc [ [ letter: the Linux console's F1 to F5.
      if (length_ == 2 && b == '[') return Continue(State::kLinuxF, b);
      if (b >= 0x20 && b <= 0x3F) {
        // rxvt ends Shift+Ins and its kin with $ (Esc [ 2 $), which is an
        // intermediate byte by the grammar; after plain digits it is final.
        const bool rxvt_final = b == '$' && RxvtShiftSuffix();
        Continue(State::kCsi, b);
        if (rxvt_final) {
          Decode(events);
          Reset();
        }
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        // Esc [ M of the X10 mouse is followed by three raw bytes.
        if (b == 'M' && length_ == 2) {
          Continue(State::kMouse, b);
          mouse_left_ = 3;
          return;
        }
        Continue(State::kCsi, b);
        Decode(events);
        Reset();
        return;
      }
      return Abort(b, events);
    case State::kLinuxF:
      if (b >= 0x40 && b <= 0x7E) {
        if (b >= 'A' && b <= 'E') events.push_back(NamedKey(FunctionKey(b - 'A' + 1), Mods{}));
        Reset();
        return;
      }
      return Abort(b, events);
    case State::kSs3:
      // Some terminals put a modifier before the final: Esc O 5 A.
      if (b >= 0x30 && b <= 0x3F) return Continue(State::kSs3, b);
      if (b >= 0x40 && b <= 0x7E) {
        Continue(State::kSs3, b);
        Decode(events);
        Reset();
        return;
      }
      return Abort(b, events);
    case State::kString:
      ++length_;
      if (b == 0x07) {
        Reset();
      } else if (b == kEsc) {
        state_ = State::kStringEscape;
      }
      return;
    case State::kStringEscape:
      if (b == '\\') return Reset();
      // An Esc that is not the string terminator cuts the string short and
      // starts a sequence of its own.
      Begin(State::kEscape, kEsc);
      AfterEscape(b, events);
      return;
    case State::kMouse:
      ++length_;
      if (--mouse_left_ == 0) Reset();
      return;
    case State::kUtf8:
      if (!Utf8Follows(pending_, b)) return Abort(b, events);
      Continue(State::kUtf8, b);
      if (--utf8_left_ == 0) {
        if (std::optional<Key> key = CharacterKey(Utf8Decode(pending_))) {
          events.push_back(KeyEvent(*key));
        }
        Reset();
      }
      return;
  }
}

void KeyDecoder::Ground(unsigned char b, std::vector<InputEvent>& events) {
  if (b == kEsc) return Begin(State::kEscape, b);
  if (b < 0x80) {
    events.push_back(KeyEvent(ByteKey(b)));
    return;
  }
  utf8_left_ = Utf8Continuations(b);
  if (utf8_left_ > 0) Begin(State::kUtf8, b);  // other bytes cannot start a character
}

void KeyDecoder::AfterEscape(unsigned char b, std::vector<InputEvent>& events) {
  switch (b) {
    case '[':
      return Continue(State::kCsi, b);
    case 'O':
      return Continue(State::kSs3, b);
    case 'P':  // DCS
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
      return Continue(State::kString, b);
  }
  Reset();
  if (kitty_) {
    events.push_back(KeyEvent(Key{27, 1}));
    return Ground(b, events);
  }
  if (b == '\r') return events.push_back(NamedKey(Named::kEnter, Mods{.alt = true}));
  if (b == 0x08 || b == 0x7F) {
    return events.push_back(NamedKey(Named::kBackspace, Mods{.alt = true}));
  }
  // Two Esc bytes are two Esc keys, not Alt+Esc: pressing Esc twice quickly
  // is far more common. The same holds for Esc and another control code.
  if (b < 0x20) {
    events.push_back(KeyEvent(Key{27, 1}));
    return Ground(b, events);
  }
  // Alt with a character beyond ASCII gives the character, as Alt with most
  // punctuation does.
  if (b >= 0x80) return Ground(b, events);
  if (std::optional<Key> key = AltCharacter(b)) events.push_back(KeyEvent(*key));
}

bool KeyDecoder::RxvtShiftSuffix() const {
  if (pending_.size() <= 2 || overlong_) return false;
  return std::all_of(pending_.begin() + 2, pending_.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A lone Esc has waited long enough to be the Esc key; Esc with the first
// byte of a sequence and nothing after it is Alt with that character (Alt+[,
// Alt+Shift+O, ...); anything longer is a broken sequence and dropped.
void KeyDecoder::Settle(std::vector<InputEvent>& events) {
  const State state = state_;
  const std::size_t length = length_;
  const unsigned char second = pending_.size() > 1 ? pending_[1] : 0;
  Reset();
  if (state == State::kEscape) {
    events.push_back(KeyEvent(Key{27, 1}));
  } else if (length == 2 &&
             (state == State::kCsi || state == State::kSs3 || state == State::kString)) {
    if (kitty_) {
      events.push_back(KeyEvent(Key{27, 1}));
      Ground(second, events);
    } else if (std::optional<Key> key = AltCharacter(second)) {
      events.push_back(KeyEvent(*key));
    }
  }
}

void KeyDecoder::Decode(std::vector<InputEvent>& events) {
  if (overlong_ || pending_.size() < 3) return;
  const bool ss3 = pending_[1] == 'O';
  const char final = pending_.back();
  std::string_view body(pending_);
  body = body.substr(2, body.size() - 3);
  char marker = 0;
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    marker = body[0];
    body.remove_prefix(1);
  }
  // Intermediate bytes, or a marker after the first byte: no key has them
  // (the rxvt $ was taken as a final).
  Params p;
  if (!ParseParams(body, p)) return;

  if (ss3) {
    if (marker != 0) return;
    // Esc O 5 A, or Esc O 1;5A: the last number is the modifier.
    const Mods mods = ModsFrom(p.Get(p.fields - 1, 0, 1));
    if (std::optional<Named> named = LetterKey(final)) {
      events.push_back(NamedKey(*named, mods));
    } else if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl with the arrows
      events.push_back(NamedKey(static_cast<Named>(final - 'a'), Mods{.ctrl = true}));
    } else if (std::optional<KeypadKey> key = ApplicationKeypad(final)) {
      events.push_back(KeypadEvent(*key, mods));
    }
    return;
  }

  if (marker == '?') {
    if (final == 'c') events.push_back(Answer(Kind::kDeviceAttributes));
    if (final == 'u') {
      InputEvent event = Answer(Kind::kKittyFlags);
      event.flags = p.Get(0, 0, 0);
      events.push_back(event);
    }
    return;
  }
  if (marker != 0) return;  // mouse reports (CSI <), secondary attributes (CSI >)

  if (final == 'R') {
    const int row = p.Get(0, 0, 1);
    if (row != 1 || cursor_queries_ > 0) {
      if (cursor_queries_ > 0) --cursor_queries_;
      InputEvent event = Answer(Kind::kCursorPosition);
      event.row = row;
      event.column = p.Get(1, 0, 1);
      events.push_back(event);
      return;
    }
  }
  if (IsRelease(p)) return;
  if (std::optional<Named> named = LetterKey(final)) {
    events.push_back(NamedKey(*named, LegacyMods(p)));
    return;
  }
  switch (final) {
    case 'Z':  // back tab
      events.push_back(NamedKey(Named::kTab, Mods{.shift = true}));
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt's Shift with the arrows
      events.push_back(NamedKey(static_cast<Named>(final - 'a'), Mods{.shift = true}));
      return;
    case 'u':
      CodePointKey(p.Get(0, 0, -1), p.Get(0, 1, -1), LegacyMods(p), &p, events);
      return;
    case '~':
    case '$':
    case '^':
    case '@': {
      const int n = p.Get(0, 0, -1);
      if (n == 27 && final == '~') {  // xterm's modifyOtherKeys
        if (p.Has(2, 0)) CodePointKey(p.Get(2, 0, -1), -1, LegacyMods(p), nullptr, events);
        return;
      }
      const TildeKey* key = TildeKeyOf(n);
      if (key == nullptr) return;  // among them the paste brackets 200~ and 201~
      Mods mods = LegacyMods(p);
      mods.shift |= key->shift || final == '$' || final == '@';
      mods.ctrl |= final == '^' || final == '@';
      events.push_back(NamedKey(key->named, mods));
      return;
    }
  }
  // Anything else (focus reports CSI I and CSI O, mouse reports, answers
  // not asked for) is dropped.
}

}  // namespace terminal
