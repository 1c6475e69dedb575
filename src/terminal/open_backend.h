#ifndef ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_

#include <memory>

#include "console/backend.h"
#include "terminal/session.h"

namespace terminal {

// The console on the session's input and output: on a terminal that can
// place the cursor a TerminalBackend, on one that cannot (or when plain is
// asked for) a PlainBackend, and a StreamBackend when the output is
// redirected; the terminal's traits are read from the environment here,
// once. nullptr when the console cannot be set up (the input terminal
// refuses raw mode). The session outlives the backend.
std::unique_ptr<console::ConsoleBackend> OpenBackend(Session& session, bool plain = false);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
