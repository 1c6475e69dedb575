#ifndef ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_
#define ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_

#include <atomic>
#include <string_view>

namespace terminal {

class UndoStack;

// What a crash writes before it gives the terminal back: CAN cancels an
// escape sequence the crash may have cut in half, then the shell's prompt
// starts on a line of its own.
inline constexpr std::string_view kCrashLineEnd = "\x18\r\n";

// What a signal does to a process that does not handle it, as this
// platform defines it; kNone for a number that is no signal here (or one
// the C library keeps for itself).
enum class DefaultAction { kNone, kEnd, kStop, kIgnore, kContinue };
DefaultAction DefaultActionOf(int sig);

// The signals that concern the terminal: every one that would end the
// program, and those of job control. Their handlers only write the signal's
// number to a pipe, which every wait of the program watches (device::Waiter);
// the work is done after the wait; but SIGTTIN and SIGTTOU that the kernel
// sends to a program in the background stop it at once, as by default. A
// crash cannot wait for that: its handler restores the terminal itself
// (with async-signal-safe calls only, and without waiting long for a
// terminal that reads nothing) and dies by the same signal.
class SignalWatch {
 public:
  SignalWatch() = default;
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Makes the pipe; false (and open_error() says why) when it cannot be
  // made, as when the process may open too few descriptors. Best made
  // before anything else takes the low descriptors.
  bool Open();
  int open_error() const { return open_error_; }
  // Installs the handlers, the pipe made first if it is not. The crash
  // handler replays undo, which must outlive the installation, after
  // line_end on output_fd (-1: none), whose bytes must outlive it too. A
  // signal that ends the program but was ignored when it started stays
  // ignored. terminal_fd (-1: none) is the terminal the program may be in
  // the foreground of.
  void Install(const UndoStack* undo, int output_fd, std::string_view line_end = kCrashLineEnd,
               int terminal_fd = -1);
  // The previous handlers back, the pipe closed. Idempotent.
  void Uninstall();
  // The read end of the pipe, not blocking: readable when a signal arrived,
  // whose number it holds. The session's waiter takes them from there.
  int fd() const { return read_fd_; }
  // Set by a handler before it writes to the pipe; the waiter clears it
  // before it reads the pipe.
  static std::atomic<bool>* arrived();
  // Whether the program can stop as a job: not when the stop signal was
  // ignored at start, as by a shell that does no job control.
  bool can_stop() const { return can_stop_; }

 private:
  void Close();

  int read_fd_ = -1;
  int open_error_ = 0;
  bool installed_ = false;
  bool can_stop_ = true;
};

// Ends the process by sig as if it had not been handled.
[[noreturn]] void DieBySignal(int sig);

// Stops the process as sig (a stop signal) would; returns once it is
// continued, or at once when the kernel discards the stop (an orphaned
// process group). whole_group: the process group is stopped with it, as the
// terminal's suspend character stops the foreground job.
void StopBySignal(int sig, bool whole_group = false);

// Descriptors 0 to 2 that are closed are opened on /dev/null for reading
// only, so that no descriptor the program opens later is taken for its input
// or output, and writing to an output that was closed still fails.
void OpenMissingStandardDescriptors();

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_SIGNAL_WATCH_H_
