#ifndef ASTAVOLTRIX_TERMINAL_WAIT_H_
#define ASTAVOLTRIX_TERMINAL_WAIT_H_

#include <poll.h>

#include "vt/clock.h"

namespace terminal {

// The one way the terminal side waits: until one of fds is ready or `wait`
// microseconds have passed (negative: without limit). To the microsecond,
// since the Esc window must not grow by a rounding to milliseconds. Returns
// what ppoll returns: the number ready, 0 when the time ran out, -1 and
// errno (EINTR when a signal came first).
int WaitReady(pollfd* fds, nfds_t count, vt::Micros wait);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_WAIT_H_
