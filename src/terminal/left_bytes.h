#ifndef ASTAVOLTRIX_TERMINAL_LEFT_BYTES_H_
#define ASTAVOLTRIX_TERMINAL_LEFT_BYTES_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "device/waiter.h"

namespace terminal {

// Bytes that give a terminal back, which it did not take before the program
// had to end (its output stopped by flow control, or nobody reading it),
// left for it: a process of their own writes them once the terminal takes
// output again and then ends, or ends when the terminal goes away. The
// kernel queues nothing for a pseudo-terminal whose output is stopped, so
// without it the terminal would keep the program's modes (the keyboard
// protocol among them) once its output resumes. Only for a terminal: a
// pipe's or a file's reader would wait for that process. Only
// async-signal-safe calls: a crash handler leaves bytes too.
//
// The process is in a session of its own, so that the shell's job control
// neither stops nor hangs it up, and holds no other descriptor of the
// program's. What else waits for the terminal (the shell's prompt) may go
// out before or after these bytes.
void LeaveForTheTerminal(int fd, std::string_view bytes);

// For a crash handler, which cannot allocate: the bytes written to one
// terminal that it did not take by a deadline, and those meant for it after
// them, gathered in order to be left for it together.
class LeftBytes {
 public:
  // The give-back of a crash: the line end, and every undo of the stack.
  static constexpr std::size_t kCapacity = 256;

  // Writes bytes to fd, waiting no later than deadline (a NowMicros() time)
  // for a full terminal; keeps what was not taken. Once bytes for fd are
  // kept, the later ones join them unwritten (kept as far as there is
  // room), since they must come after.
  void Write(int fd, std::string_view bytes, device::Micros deadline);
  // Leaves what is kept for the terminal (LeaveForTheTerminal).
  void Leave() const;

 private:
  int fd_ = -1;
  std::array<char, kCapacity> bytes_{};
  std::size_t length_ = 0;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_LEFT_BYTES_H_
