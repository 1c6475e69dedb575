#ifndef ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_
#define ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_

#include <string_view>

#include "vt/clock.h"

namespace terminal {

// How WriteAll ended.
enum class WriteEnd {
  kDone,       // every byte went out
  kGone,       // the other side has gone (or refuses): nothing more goes
  kOutOfTime,  // the deadline came while the output was full
  kSignalled,  // signal_fd became readable while the output was full
};

// The one way bytes go to a terminal, a pipe or a file, for the program as
// for its crash handler: only async-signal-safe calls. Writes from the front
// of bytes, which keeps what has not gone out. While the output is full it
// waits for room, until deadline (a NowMicros() time; negative: without
// limit), watching signal_fd (-1: none) so that a signal is seen at once. A
// description that blocks is asked for room first whenever there is a limit
// or a signal to see, so that a write never sleeps past them.
WriteEnd WriteAll(int fd, std::string_view& bytes, vt::Micros deadline = -1, int signal_fd = -1);

// The deadline `patience` from now.
inline vt::Micros DeadlineIn(vt::Micros patience) { return vt::NowMicros() + patience; }

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_
