#ifndef ASTAVOLTRIX_TERMINAL_KEY_DECODER_H_
#define ASTAVOLTRIX_TERMINAL_KEY_DECODER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace terminal {

// Time as the decoder sees it: microseconds on a monotonic clock.
using Micros = std::int64_t;

// How long a lone Esc waits for the rest of a sequence.
inline constexpr Micros kEscapeWindow = 10'000;

// What the terminal's bytes mean.
struct InputEvent {
  enum class Kind {
    kKey,               // a key-down that yields a key
    kKeyDownOnly,       // a key-down that yields none (Shift alone, Print Screen)
    kCursorPosition,    // the answer to CSI 6n: row, column
    kDeviceAttributes,  // the answer to CSI c
    kKittyFlags,        // the answer to CSI ? u: flags
  };
  Kind kind = Kind::kKey;
  console::Key key;
  int row = 0;
  int column = 0;
  int flags = 0;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Turns the bytes a terminal sends into PC key pairs. Pure: it is fed bytes
// with the time they arrived and gives events; it does no I/O. Sequences of
// xterm and its relatives (normal and application cursor mode, modifier
// parameters), VT220, rxvt, the Linux console and the kitty keyboard
// protocol are known; one it does not know is dropped whole. A lone Esc, or a
// sequence left incomplete, is settled kEscapeWindow after its last byte.
class KeyDecoder {
 public:
  // Appends the events the bytes complete.
  void Feed(std::string_view bytes, Micros now, std::vector<InputEvent>& events);
  // Settles what has waited for kEscapeWindow by now: a lone Esc becomes the
  // Esc key, Esc and a character the Alt key; a broken sequence is dropped.
  void Expire(Micros now, std::vector<InputEvent>& events);
  // When Expire has something to settle; none while nothing waits.
  std::optional<Micros> Deadline() const;

  // The next CSI row;column R is the answer to a cursor position query, not
  // xterm's F3 with modifiers, which ends the same way.
  void ExpectCursorPosition() { expect_cursor_position_ = true; }

  // With the kitty protocol on, Esc arrives as its own sequence, so a lone
  // Esc byte needs no window.
  void set_kitty_protocol(bool on) { kitty_ = on; }
  bool kitty_protocol() const { return kitty_; }

 private:
  void Settle(std::vector<InputEvent>& events);
  void Decode(std::vector<InputEvent>& events);

  std::string pending_;
  Micros last_byte_ = 0;
  bool kitty_ = false;
  bool expect_cursor_position_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_KEY_DECODER_H_
