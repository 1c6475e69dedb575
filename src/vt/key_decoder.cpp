#include "vt/key_decoder.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "vt/key_sequences.h"
#include "vt/pc_keys.h"
#include "vt/utf8.h"

namespace vt {
namespace {

using console::Key;
using Kind = InputEvent::Kind;

// Longer sequences are still read to their end, but dropped: no key needs
// more, and an endless one must not grow the buffer.
constexpr std::size_t kMaxSequence = 128;

constexpr unsigned char kEsc = 0x1B;

}  // namespace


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
  if (state_ != State::kGround && now >= last_byte_ + Window()) Settle(events);
}

std::optional<Micros> KeyDecoder::Deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  return last_byte_ + Window();
}

Micros KeyDecoder::Window() const {
  if (state_ == State::kUtf8 || length_ > 2) return kRestWindow;
  return kEscapeWindow;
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
        // A character the code page lacks is still a key-down: it ends a
        // key wait, though it gives no key.
        const std::optional<Key> key = CharacterKey(Utf8Decode(pending_));
        events.push_back(key ? KeyEvent(*key) : KeyDownOnly());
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

}  // namespace vt
