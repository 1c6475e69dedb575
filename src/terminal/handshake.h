#ifndef ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_
#define ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vt/key_decoder.h"
#include "vt/kitty_keyboard.h"

namespace terminal {

// What the terminal told of itself at start.
struct Handshake {
  struct Position {
    int row = 0;
    int column = 0;
  };
  // Where its cursor stood; none when it did not say.
  std::optional<Position> cursor;
  // It speaks the kitty keyboard protocol.
  bool kitty = false;
  // Keys typed ahead while we asked, in order, for the first key wait.
  std::vector<vt::InputEvent> typed_ahead;
};

// Asks the terminal (through write) where its cursor is and whether it
// speaks the kitty keyboard protocol, and reads the answers from input_fd
// through decoder. The primary device attributes are asked last: every
// terminal answers those, so their answer ends the wait; a terminal that
// answers nothing costs half a second. While it waits, signal_fd (-1: none)
// is watched too: when it is readable, take_signals is called, which may
// end the program by throwing.
Handshake QueryTerminal(int input_fd, vt::KeyDecoder& decoder,
                        const std::function<void(std::string_view)>& write, int signal_fd,
                        const std::function<void()>& take_signals);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_
