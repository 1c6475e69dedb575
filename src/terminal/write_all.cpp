#include "terminal/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/wait.h"

namespace terminal {
namespace {

// Takes what write returned off the front of bytes; false when the output is
// gone. A full one (EAGAIN) or a write cut short by a signal is not.
bool Advance(ssize_t written, std::string_view& bytes) {
  if (written > 0) {
    bytes.remove_prefix(static_cast<std::size_t>(written));
    return true;
  }
  return written < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

WriteEnd WriteAll(int fd, std::string_view& bytes, vt::Micros deadline, int signal_fd) {
  const int flags = fcntl(fd, F_GETFL);
  const bool blocks = flags >= 0 && (flags & O_NONBLOCK) == 0;
  const bool room_first = blocks && (deadline >= 0 || signal_fd >= 0);
  while (!bytes.empty()) {
    if (!room_first) {
      const ssize_t n = write(fd, bytes.data(), bytes.size());
      if (!Advance(n, bytes)) return WriteEnd::kGone;
      if (n > 0 || errno == EINTR) continue;
    }
    vt::Micros wait = -1;
    if (deadline >= 0) {
      wait = deadline - vt::NowMicros();
      if (wait <= 0) return WriteEnd::kOutOfTime;
    }
    pollfd fds[2] = {{fd, POLLOUT, 0}, {signal_fd, POLLIN, 0}};
    const int ready = WaitReady(fds, signal_fd >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) return WriteEnd::kGone;
    if (ready <= 0) continue;
    if (fds[1].revents & POLLIN) return WriteEnd::kSignalled;
    if (room_first && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      if (!Advance(write(fd, bytes.data(), bytes.size()), bytes)) return WriteEnd::kGone;
    }
  }
  return WriteEnd::kDone;
}

}  // namespace terminal
