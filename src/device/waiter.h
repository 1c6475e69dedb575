#ifndef ASTAVOLTRIX_DEVICE_WAITER_H_
#define ASTAVOLTRIX_DEVICE_WAITER_H_

#include <poll.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace device {

// Time as the waits count it: microseconds on a monotonic clock.
using Micros = std::int64_t;
Micros NowMicros();
// The deadline `patience` from now.
inline Micros DeadlineIn(Micros patience) { return NowMicros() + patience; }

// What the signals that came during the waits ask of the program, gathered
// until it acts on them after a wait: a backend at its key wait, where the
// screen can be drawn anew and the program stopped.
struct SignalEvents {
  // The first one that ends the program; 0 while none has come.
  int ending = 0;
  // The first stop asked for from outside: SIGTSTP, SIGTTIN or SIGTTOU,
  // each stopping the program as itself; 0 while none has come.
  int stop = 0;
  // SIGCONT: whoever had the terminal meanwhile may have changed it.
  bool continued = false;
  // SIGWINCH: the terminal's size has changed.
  bool resized = false;
  bool any() const { return ending != 0 || stop != 0 || continued || resized; }
  // Counts sig in.
  void Add(int sig);
};

// The one way the device side waits: on these descriptors, until this
// deadline, with the signal pipe watched beside them. A signal's handler
// writes its number to the pipe; the waiter takes it from there into its
// events and wakes, so that the signal is acted on after the wait returns,
// in one place, by whoever owns the wait. Only async-signal-safe calls, and
// nothing allocated: a crash handler's writes wait through one too.
//
// The pipe is read only when there may be something in it: when the wait
// finds it readable, or when the handlers' flag says a signal came (which
// it does for one that came as the wait ended, with a key, and one that
// interrupted the wait); without the flag, after every wait and at every
// look. A key costs no read of an empty pipe, and a byte is never left
// behind: every wait watches the pipe, and returns at once while it holds
// one.
class Waiter {
 public:
  enum class Woken {
    kReady,   // a descriptor is ready: see its revents
    kTimeUp,  // the deadline has passed
    kSignal,  // a signal came (first): see events()
    kFailed,  // the descriptors cannot be waited on
  };
  // More descriptors than a wait of this program watches.
  static constexpr std::size_t kMaxDescriptors = 4;

  Waiter() = default;
  explicit Waiter(int signal_fd, std::atomic<bool>* arrived = nullptr)
      : signal_fd_(signal_fd), arrived_(arrived) {}
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // The read end of the signal pipe, not blocking; -1: none to watch.
  // arrived (nullptr: none) is set by a handler before it writes to the
  // pipe, and cleared by the waiter before it reads the pipe, so that a
  // look needs no system call while no signal has come.
  void set_signal_fd(int fd, std::atomic<bool>* arrived = nullptr) {
    signal_fd_ = fd;
    arrived_ = fd >= 0 ? arrived : nullptr;
  }
  int signal_fd() const { return signal_fd_; }

  // Waits until one of the count descriptors (at most kMaxDescriptors; a
  // negative fd is passed over) is ready, a signal comes, or deadline (a
  // NowMicros() time; negative: without limit) passes. To the microsecond:
  // the Esc window must not grow by a rounding to milliseconds. A signal
  // the wait found beside a ready descriptor counts as first: it came
  // before what is ready is read. One that comes after the wait returned is
  // the next look's or the next wait's.
  Woken Wait(pollfd* fds, std::size_t count, Micros deadline);
  // No descriptor: until the deadline, or a signal.
  Woken Pause(Micros deadline) { return Wait(nullptr, 0, deadline); }
  // Takes what has come without waiting; true when anything did. With the
  // handlers' flag, no system call while none came.
  bool Look();

  const SignalEvents& events() const { return events_; }
  int ending() const { return events_.ending; }
  // The events so far, which the waiter forgets.
  SignalEvents TakeEvents() {
    const SignalEvents taken = events_;
    events_ = {};
    return taken;
  }

 private:
  bool TakeSignals();
  // Without the handlers' flag, whenever the pipe could hold something.
  bool SignalMayHaveCome() const;

  int signal_fd_ = -1;
  std::atomic<bool>* arrived_ = nullptr;
  SignalEvents events_;
};

// Ends the program as the signal would, from a device that is not the
// terminal's (a printer): it has let go of what it held; whoever gives the
// terminal back does so as for that signal (errors::ProgramEnd).
[[noreturn]] void EndForSignal(int sig);

}  // namespace device

#endif  // ASTAVOLTRIX_DEVICE_WAITER_H_
