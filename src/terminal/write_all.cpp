/*
 * Sends bytes in a loop of writes and waits, shortening the caller's view as they go out. Output
 * that cannot block is written first and waited for only when full; a blocking one may need the
 * wait before each write.
 */
#include "terminal/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace terminal {
namespace {

// Takes what write returned off the front of bytes; false when the output is
// gone. A full one (EAGAIN) or a write cut short by a signal is not.
bool Advance(ssize_t written, std::string_view& bytes) {
  // A write that returns 0 counts as gone, since retrying it could loop without progress.
  if (written > 0) {
    bytes.remove_prefix(static_cast<std::size_t>(written));
    return true;
  }
  return written < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

WriteEnd WriteAll(int fd, std::string_view& bytes, device::Micros deadline, device::Waiter* waiter,
                  Blocking blocking) {
  device::Waiter alone;
  device::Waiter& waits = waiter != nullptr ? *waiter : alone;
  bool blocks = false;
  if (blocking == Blocking::kAsk) {
    const int flags = fcntl(fd, F_GETFL);
    blocks = flags >= 0 && (flags & O_NONBLOCK) == 0;
  }
  const bool room_first = blocks && (deadline >= 0 || waits.signal_fd() >= 0);
  while (!bytes.empty()) {
    if (!room_first) {
      const ssize_t n = write(fd, bytes.data(), bytes.size());
      if (!Advance(n, bytes)) return WriteEnd::kGone;
      // Only EAGAIN gets past this line to the wait.
      if (n > 0 || errno == EINTR) continue;
    }
    if (deadline >= 0 && deadline <= device::NowMicros()) return WriteEnd::kOutOfTime;
    pollfd output{fd, POLLOUT, 0};
    const device::Waiter::Woken woken = waits.Wait(&output, 1, deadline);
    if (woken == device::Waiter::Woken::kFailed) return WriteEnd::kGone;
    if (woken == device::Waiter::Woken::kSignal) return WriteEnd::kSignalled;
    // Loops once more: output that does not block gets a last write before the deadline check ends
    // the call.
    if (woken == device::Waiter::Woken::kTimeUp) continue;
    // Errors and hang-ups also lead to the write, whose errno then decides.
    if (room_first && (output.revents & (POLLOUT | POLLERR | POLLHUP))) {
      if (!Advance(write(fd, bytes.data(), bytes.size()), bytes)) return WriteEnd::kGone;
    }
  }
  return WriteEnd::kDone;
}

}  // namespace terminal
