#ifndef ASTAVOLTRIX_TERMINAL_KEY_SOURCE_H_
#define ASTAVOLTRIX_TERMINAL_KEY_SOURCE_H_

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "terminal/clock.h"
#include "terminal/key_decoder.h"

namespace terminal {

// The program's keys: a terminal's bytes decoded (each key in its time
// window), redirected input one key per byte, keys typed ahead of the first
// wait, and keys held back while the user cannot see the screen. It reads
// input_fd, or, for keys that arrive some other way (as events), is fed
// their bytes; it neither draws nor knows of signals beyond its hooks.
class KeySource {
 public:
  struct Hooks {
    // Called as each wait begins and when the signal descriptor is
    // readable; may end the program by throwing.
    std::function<void()> take_signals = nullptr;
    // The terminal has gone (its other side closed); may throw.
    std::function<void()> hung_up = nullptr;
    // The user cannot see the screen (the terminal is too small): keys read
    // now wait until it can be seen, and act on what it then shows.
    std::function<bool()> holds_keys = nullptr;
  };

  // input_fd: -1 when the keys are fed; is_terminal: its bytes are a
  // terminal's, to be decoded, rather than redirected input.
  KeySource(int input_fd, bool is_terminal, Hooks hooks);
  KeySource(const KeySource&) = delete;
  KeySource& operator=(const KeySource&) = delete;

  // Watched while a wait reads: readable when a signal has come.
  void set_signal_fd(int fd) { signal_fd_ = fd; }
  // This key is not delivered: suspend is called in its place.
  void set_suspend_key(console::Key key, std::function<void()> suspend) {
    suspend_key_ = key;
    suspend_ = std::move(suspend);
  }
  KeyDecoder& decoder() { return decoder_; }
  // Keys read before the first wait (during the start-up query): delivered
  // at it, first.
  void TakeTypedAhead(std::vector<InputEvent> events) { early_events_ = std::move(events); }
  // After a time in which nothing was read (a stop, a repaint): a key split
  // around it gets its whole window again.
  void Resume(Micros now) { decoder_.Resume(now); }

  // Waits up to timeout_ms (negative: without limit) for keys on input_fd.
  console::KeysRead Pump(int timeout_ms);

  // The steps of a pump, for keys that arrive otherwise: the bytes of a
  // terminal decoded and delivered into keys, and the keys of one wait held
  // back, or given with those held before, as holds_keys says.
  void Feed(std::string_view bytes, Micros now, console::KeysRead& keys);
  void Hold(console::KeysRead& keys);
  // One step of a wait for a terminal's bytes toward until (-1: without
  // limit) at now: how long to wait for more (-1: without limit; 0: a look
  // without waiting), shortened to the end of a key's window. A key whose
  // window has run out is settled instead: its events go into keys, and
  // the wait is over.
  struct WaitStep {
    Micros wait;
    bool settled;
  };
  WaitStep StepWait(Micros until, Micros now, console::KeysRead& keys);

 private:
  void ReadTerminal(int timeout_ms, console::KeysRead& keys);
  void ReadRedirected(console::KeysRead& keys);
  // Delivers events, except the suspend key, which suspends.
  void Deliver(const std::vector<InputEvent>& events, console::KeysRead& keys);
  bool SignalWaiting() const;
  void TakeSignals() {
    if (hooks_.take_signals) hooks_.take_signals();
  }

  int input_fd_;
  bool is_terminal_;
  Hooks hooks_;
  int signal_fd_ = -1;
  bool input_ended_ = false;
  // Redirected input: the last byte read was a carriage return.
  bool after_return_ = false;
  std::optional<console::Key> suspend_key_;
  std::function<void()> suspend_;
  KeyDecoder decoder_;
  std::vector<InputEvent> early_events_;
  // What holds_keys kept back, in the order typed.
  console::KeysRead held_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_KEY_SOURCE_H_
