#ifndef ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_
#define ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_

namespace terminal {

class UndoStack;

// The signals that concern the terminal. Their handlers only write the
// signal's number to a pipe, which the key wait watches; the work is done
// there. A crash cannot wait for that: its handler restores the terminal
// itself (with async-signal-safe calls only) and dies by the same signal.
class SignalWatch {
 public:
  // Installs the handlers. The crash handler replays undo, which must outlive
  // the installation, and ends the line on output_fd (-1: none).
  void Install(const UndoStack* undo, int output_fd);
  // The previous handlers back. Idempotent.
  void Uninstall();
  // The read end of the pipe: readable when a signal arrived.
  int fd() const { return read_fd_; }
  // The next signal that arrived, or 0.
  int Take();

 private:
  int read_fd_ = -1;
  bool installed_ = false;
};

// Ends the process by sig as if it had not been handled.
[[noreturn]] void DieBySignal(int sig);

// Stops the process as SIGTSTP would; returns once it is continued.
void StopBySignal();

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_
