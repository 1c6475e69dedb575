#ifndef ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_

#include <memory>
#include <string>

#include "console/backend.h"
#include "terminal/session.h"

namespace terminal {

// The console on the session's input and output: a TerminalBackend when
// the output is a terminal, a StreamBackend when it is redirected; the
// terminal's traits are read from the environment here, once. nullptr when
// the console cannot be set up (the input terminal refuses raw mode), or
// when the terminal cannot show the screen at all (it cannot place the
// cursor): then *refusal, when given, says so in one line. The session
// outlives the backend.
std::unique_ptr<console::ConsoleBackend> OpenBackend(Session& session,
                                                     std::string* refusal = nullptr);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
