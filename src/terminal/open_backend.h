#ifndef ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_

#include <memory>
#include <string>

#include "terminal/terminal_input.h"

namespace terminal {

// The console on the program's own input and output: a TerminalBackend
// when output_fd is a terminal, a StreamBackend when it is redirected; the
// terminal's traits are read from the environment here, once. nullptr when
// the console cannot be set up (the input terminal refuses raw mode), or
// when the terminal cannot show the screen at all (it cannot place the
// cursor): then *refusal, when given, says so in one line.
std::unique_ptr<TerminalInput> OpenBackend(int input_fd, int output_fd,
                                           std::string* refusal = nullptr);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_OPEN_BACKEND_H_
