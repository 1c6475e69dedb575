/*
 * Splits the microseconds for ppoll into seconds and nanoseconds: 1'500'000 becomes 1 s and
 * 500'000'000 ns.
 */
#include "terminal/wait.h"

#include <signal.h>

#include <ctime>

namespace terminal {

int WaitReady(pollfd* fds, nfds_t count, vt::Micros wait) {
  if (wait < 0) return ppoll(fds, count, nullptr, nullptr);
  const timespec limit{static_cast<time_t>(wait / 1'000'000),
                       static_cast<long>(wait % 1'000'000) * 1000};
  return ppoll(fds, count, &limit, nullptr);
}

}  // namespace terminal
