#ifndef ASTAVOLTRIX_CONSOLE_KEYBOARD_H_
#define ASTAVOLTRIX_CONSOLE_KEYBOARD_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/basic_types.h"

namespace console {

// One key as the PC keyboard names it: a character code, and a scan code.
// A key without a character has character 0; Ctrl+Break is {0, 0}.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// What one wait for input brought.
struct KeysRead {
  // Each key-down in the order typed; std::nullopt for one that yields no
  // key (Shift alone, Print Screen).
  std::vector<std::optional<Key>> key_downs;
  // How many of the key-downs without a key were Print Screen.
  int print_screens = 0;
  // The input has ended for good, after these.
  bool ended = false;
  // A key has begun and its rest, or the end of its window, is still to
  // come: it was typed before anything that arrives from now on.
  bool unfinished = false;
};

// Where keys come from: the terminal, redirected input, or a test script.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Waits up to timeout_ms (negative: without limit) for input and returns
  // what arrived; nothing when the time ran out first.
  virtual KeysRead Pump(int timeout_ms) = 0;
};

// The key queue and the key-down notice.
class Keyboard {
 public:
  // live: a terminal, where keys typed before a wait do not end it. Redirected
  // input is read one byte per key as the program asks for it.
  void set_input(KeyInput* input, bool live) {
    input_ = input;
    live_ = live;
  }

  // Brings what the user sees up to the model. Called before each real wait
  // for keys, since a key answers what the screen shows; not before a look
  // at a terminal without waiting, as what that finds was typed before
  // anything new could be seen.
  void set_show(std::function<void()> show) { show_ = std::move(show); }

  // What Print Screen does before its key-down counts: copies the screen to
  // the printer, true when it did. A copy that failed has told the user so;
  // its key-down is not counted, so a wait goes on with the screen as it was.
  void set_screen_copy(std::function<bool()> copy) { screen_copy_ = std::move(copy); }

  // Waits for a key-down after the call; the key stays in the queue. At the
  // end of redirected input the program ends normally (InputEnded).
  void WaitKey();
  // The oldest key as a KeyText, or empty; never waits. Ctrl+Break is skipped.
  KeyText ReadKey();
  // Waits for a key and removes it. At the end of the input: error 62.
  Key TakeKey();
  bool KeyWaiting();
  void DiscardKeys();

 private:
  // Takes whatever input is there already, without waiting.
  void Drain();
  bool PumpOnce(int timeout_ms);

  std::deque<Key> queue_;
  std::uint64_t key_downs_ = 0;
  KeyInput* input_ = nullptr;
  std::function<void()> show_;
  std::function<bool()> screen_copy_;
  bool live_ = false;
  bool ended_ = false;
  bool unfinished_ = false;
};

// The text helpers with which the calculator tests a key.
KeyText UpperCase(std::string_view text);
// The one-byte text of a code 0 to 255; any other code raises error 5.
KeyText CharText(int code);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_KEYBOARD_H_
