#ifndef ASTAVOLTRIX_VT_KEY_DECODER_H_
#define ASTAVOLTRIX_VT_KEY_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace vt {

// Time as the decoder sees it: microseconds on a monotonic clock.
using Micros = std::int64_t;

// How long a lone Esc waits for the rest of a sequence: under the 10 ms a
// fast terminal multiplexer waits, with room for the wake-up that follows,
// and still far more than a sequence split across two reads needs.
inline constexpr Micros kEscapeWindow = 9'000;

// How long the rest of a key waits once its first bytes can be nothing else:
// a UTF-8 lead byte, or a sequence past its introducer and first parameter
// byte. Only a lone Esc (or Esc and one byte) may be a key of its own, so
// only it needs the short window; the rest of anything longer may be held up
// by a busy machine far longer than the Esc window and must not be lost.
inline constexpr Micros kRestWindow = 1'000'000;

// What the terminal's bytes mean.
struct InputEvent {
  enum class Kind {
    kKey,               // a key-down that yields a key
    kKeyDownOnly,       // a key-down that yields none (Shift alone)
    kPrintScreen,       // Print Screen going down: a key-down that yields none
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
// protocol are known; one it does not know is dropped whole. A lone Esc, or
// Esc and one byte, is settled kEscapeWindow after its last byte; anything
// longer left incomplete kRestWindow after its last byte.
class KeyDecoder {
 public:
  // Appends the events the bytes complete.
  void Feed(std::string_view bytes, Micros now, std::vector<InputEvent>& events);
  // Settles what has waited its window by now: a lone Esc becomes the Esc
  // key, Esc and a character the Alt key; a broken sequence is dropped.
  void Expire(Micros now, std::vector<InputEvent>& events);
  // When Expire has something to settle; none while nothing waits.
  std::optional<Micros> Deadline() const;
  // The program was stopped (or otherwise kept from reading) until `now`:
  // what waits gets its whole window again, counted from now, since the
  // rest of its bytes could not have been read in the meantime.
  //   Feed("\x1b[", 0); Resume(50'000); Feed("D", 55'000) -> Left
  void Resume(Micros now) {
    if (state_ != State::kGround) last_byte_ = now;
  }

  // With the kitty protocol on, Esc and Alt arrive as sequences of their
  // own, so an Esc byte is never an Alt prefix: followed by anything but the
  // start of a sequence it is the Esc key at once. Only an Esc byte that ends
  // a read still waits, since it may be the first byte of a sequence split
  // between two reads.
  void set_kitty_protocol(bool on) { kitty_ = on; }

  // Announces a cursor position query (CSI 6n) just sent. xterm's Ctrl+F3 is
  // CSI 1;5R, which is also the answer for row 1, column 5: while a query is
  // outstanding, the next CSI 1;n R is that answer; otherwise it is F3 with
  // modifiers. An R with a first number other than 1 is always an answer.
  //   ExpectCursorPosition(); Feed("\x1b[1;5R") -> kCursorPosition 1, 5
  //   Feed("\x1b[1;5R")                          -> key 0/96 (Ctrl+F3)
  void ExpectCursorPosition() { ++cursor_queries_; }

 private:
  enum class State {
    kGround,        // nothing waits
    kEscape,        // Esc
    kCsi,           // Esc [ and parameters
    kLinuxF,        // Esc [ [: one letter follows (F1 to F5 of the Linux console)
    kSs3,           // Esc O
    kString,        // Esc P, Esc ], Esc _, Esc ^, Esc X: up to ST or BEL
    kStringEscape,  // an Esc inside such a string
    kMouse,         // Esc [ M: three raw bytes follow
    kUtf8,          // the lead byte and some continuation bytes of a character
  };

  void Step(unsigned char byte, std::vector<InputEvent>& events);
  void Ground(unsigned char byte, std::vector<InputEvent>& events);
  void AfterEscape(unsigned char byte, std::vector<InputEvent>& events);
  void Begin(State state, unsigned char byte);
  void Continue(State state, unsigned char byte);
  void Reset();
  void Abort(unsigned char byte, std::vector<InputEvent>& events);
  bool RxvtShiftSuffix() const;
  void Settle(std::vector<InputEvent>& events);
  // kEscapeWindow or kRestWindow, for what waits now.
  Micros Window() const;
  // Turns the complete CSI or SS3 sequence in pending_ into its events.
  void Decode(std::vector<InputEvent>& events);

  State state_ = State::kGround;
  // The bytes of what waits, at most kMaxSequence; length_ counts them all.
  std::string pending_;
  std::size_t length_ = 0;
  bool overlong_ = false;
  int utf8_left_ = 0;
  int mouse_left_ = 0;
  int cursor_queries_ = 0;
  Micros last_byte_ = 0;
  bool kitty_ = false;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_KEY_DECODER_H_
