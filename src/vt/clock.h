/*
 * Reads the monotonic steady clock in microseconds, so setting the wall clock cannot disturb
 * intervals between readings.
 */
#ifndef ASTAVOLTRIX_VT_CLOCK_H_
#define ASTAVOLTRIX_VT_CLOCK_H_

#include <chrono>

#include "vt/key_decoder.h"

namespace vt {

inline Micros NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_CLOCK_H_
