#ifndef ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
#define ASTAVOLTRIX_TERMINAL_RAW_MODE_H_

#include <termios.h>

namespace terminal {

// The terminal settings found at start, and the single-key mode the console
// needs: no echo, no line buffering, no signal keys (the break key reaches
// the program as a key), no flow control, no output processing.
class RawMode {
 public:
  // Saves the settings of fd and switches it to raw mode. False when fd is
  // not a terminal or refuses the change.
  bool Enter(int fd);
  // Raw mode again after a stop (SIGCONT).
  void Reenter();
  // Puts back exactly what was found. Safe to call more than once, and from
  // a signal handler (tcsetattr is async-signal-safe).
  void Restore();
  bool active() const { return active_; }

 private:
  int fd_ = -1;
  termios saved_{};
  termios raw_{};
  bool saved_valid_ = false;
  bool active_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_RAW_MODE_H_
