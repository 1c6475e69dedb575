#ifndef ASTAVOLTRIX_TERMINAL_KEY_READER_H_
#define ASTAVOLTRIX_TERMINAL_KEY_READER_H_

#include "console/keyboard.h"
#include "device/waiter.h"
#include "vt/key_stream.h"

namespace terminal {

// The reads of the program's keys: input_fd waited on through the session's
// waiter and its bytes given to the key stream, which makes the keys. A
// signal ends the read, to be acted on by its owner.
class KeyReader {
 public:
  // What one read came to.
  struct Read {
    console::KeysRead keys;
    // A signal came: the waiter's events say which.
    bool signalled = false;
    // The terminal has gone (its other side closed).
    bool hung_up = false;
  };

  // is_terminal: the bytes are a terminal's, to be decoded, rather than
  // redirected input, which is read a byte at a time, as the program asks.
  KeyReader(int input_fd, bool is_terminal, device::Waiter& waiter)
      : input_fd_(input_fd), is_terminal_(is_terminal), waiter_(waiter), stream_(is_terminal) {}
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  vt::KeyStream& stream() { return stream_; }
  int input_fd() const { return input_fd_; }
  bool decodes() const { return is_terminal_; }

  // Waits up to timeout_ms (negative: without limit) for keys, a signal or
  // the end of the input. Keys typed ahead are delivered first, and then
  // the input is only looked at: they answer the wait.
  Read Pump(int timeout_ms);

 private:
  void ReadTerminal(int timeout_ms, Read& read);
  void ReadRedirected(Read& read);

  int input_fd_;
  bool is_terminal_;
  device::Waiter& waiter_;
  vt::KeyStream stream_;
  bool input_ended_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_KEY_READER_H_
