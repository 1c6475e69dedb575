/*
 * Gives the present moment as a microsecond count on the steady clock, which never steps back when
 * wall time is set.
 */
#ifndef ASTAVOLTRIX_TERMINAL_CLOCK_H_
#define ASTAVOLTRIX_TERMINAL_CLOCK_H_

#include <chrono>

#include "terminal/key_decoder.h"

namespace terminal {

inline Micros NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_CLOCK_H_
