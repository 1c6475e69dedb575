#ifndef ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_
#define ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_

#include <optional>
#include <vector>

#include "terminal/session.h"
#include "vt/key_stream.h"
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

// Asks the session's terminal where its cursor is and whether it speaks the
// kitty keyboard protocol, and reads the answers from its input through
// keys, which decodes them with whatever was typed meanwhile. The primary
// device attributes are asked last: every terminal answers those, so their
// answer ends the wait; a terminal that answers nothing costs half a
// second. A signal that ends the program ends it from here; the others wait
// in the session's waiter, for the first key wait.
Handshake QueryTerminal(Session& session, vt::KeyStream& keys);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_HANDSHAKE_H_
