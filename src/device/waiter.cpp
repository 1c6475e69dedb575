#include "device/waiter.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "errors/program_end.h"

namespace device {

Micros NowMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Micros{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

void SignalEvents::Add(int sig) {
  switch (sig) {
    case SIGWINCH:
      resized = true;
      break;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      if (stop == 0) stop = sig;
      break;
    case SIGCONT:
      continued = true;
      break;
    case SIGCHLD:
    case SIGURG:
      break;
    default:
      // The pipe carries only the signals the program handles, and those
      // not named above end it; a byte that is no such signal (the numbers
      // the C library keeps for itself) is passed over, as a descriptor
      // mix-up must not be died of.
      if (ending == 0 && sig > 0 && (sig <= SIGSYS || (sig >= SIGRTMIN && sig <= SIGRTMAX))) {
        ending = sig;
      }
  }
}

bool Waiter::TakeSignals() {
  if (signal_fd_ < 0) return false;
  // Cleared before the read: a signal that comes after it sets it again,
  // and one whose byte the read misses is the next wait's.
  if (arrived_ != nullptr) arrived_->store(false);
  bool taken = false;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = read(signal_fd_, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) events_.Add(bytes[i]);
    taken = true;
    if (static_cast<std::size_t>(n) < sizeof bytes) break;
  }
  return taken;
}

bool Waiter::SignalMayHaveCome() const { return arrived_ == nullptr || arrived_->load(); }

bool Waiter::Look() { return SignalMayHaveCome() && TakeSignals(); }

Waiter::Woken Waiter::Wait(pollfd* fds, std::size_t count, Micros deadline) {
  if (count > kMaxDescriptors) return Woken::kFailed;
  pollfd watched[kMaxDescriptors + 1];
  for (std::size_t i = 0; i < count; ++i) {
    fds[i].revents = 0;
    watched[i] = fds[i];
  }
  std::size_t total = count;
  if (signal_fd_ >= 0) watched[total++] = pollfd{signal_fd_, POLLIN, 0};
  const int saved_errno = errno;
  for (;;) {
    timespec limit{};
    timespec* until = nullptr;
    if (deadline >= 0) {
      const Micros left = deadline - NowMicros();
      if (left <= 0 && total == 0) return Woken::kTimeUp;
      const Micros wait = left > 0 ? left : 0;
      limit = {static_cast<time_t>(wait / 1'000'000), static_cast<long>(wait % 1'000'000) * 1000};
      until = &limit;
    }
    const int ready = ppoll(watched, total, until, nullptr);
    const int error = errno;
    const short pipe = ready > 0 && total > count ? watched[count].revents : 0;
    // A handler that ran as the wait ended (its signal came with a key, or
    // interrupted the wait) wrote its byte all the same, and set the flag
    // first: the signal came before what is ready is read.
    if (((pipe & POLLIN) || SignalMayHaveCome()) && TakeSignals()) {
      errno = saved_errno;
      return Woken::kSignal;
    }
    if (ready < 0) {
      if (error == EINTR) continue;
      errno = error;
      return Woken::kFailed;
    }
    if (ready > 0) {
      bool any = false;
      for (std::size_t i = 0; i < count; ++i) {
        fds[i].revents = watched[i].revents;
        any = any || watched[i].revents != 0;
      }
      if (any) {
        errno = saved_errno;
        return Woken::kReady;
      }
      // The pipe has lost its write end: nothing more can come on it.
      if (pipe & (POLLHUP | POLLERR | POLLNVAL)) total = count;
      continue;
    }
    if (deadline >= 0 && NowMicros() >= deadline) {
      errno = saved_errno;
      return Woken::kTimeUp;
    }
  }
}

void EndForSignal(int sig) { throw errors::ProgramEnd{128 + sig, sig}; }

}  // namespace device
