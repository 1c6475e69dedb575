#ifndef ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_
#define ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_

#include <string_view>

#include "device/waiter.h"

namespace terminal {

// What the writer knows of the description's flags. kAsk: they are read
// before the first write, since another process may share the description
// and change them. kNeverBlocks: a description of the writer's own, opened
// not to block, that nobody else holds.
enum class Blocking { kAsk, kNeverBlocks };

// How WriteAll ended.
enum class WriteEnd {
  kDone,       // every byte went out
  kGone,       // the other side has gone (or refuses): nothing more goes
  kOutOfTime,  // the deadline came while the output was full
  kSignalled,  // a signal came while the output was full: see the waiter's events
};

// The one way bytes go to a terminal, a pipe or a file, for the program as
// for its crash handler: only async-signal-safe calls. Writes from the front
// of bytes, which keeps what has not gone out. While the output is full it
// waits for room, until deadline (a NowMicros() time; negative: without
// limit), through waiter (nullptr: one that watches no signals), so that a
// signal is seen at once. A description that blocks is asked for room first
// whenever there is a limit or a signal to see, so that a write never sleeps
// past them.
WriteEnd WriteAll(int fd, std::string_view& bytes, device::Micros deadline = -1,
                  device::Waiter* waiter = nullptr, Blocking blocking = Blocking::kAsk);

using device::DeadlineIn;

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_WRITE_ALL_H_
