#ifndef ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_
#define ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_

#include "console/basic_types.h"
#include "numeric/extended_real.h"

namespace calculator {

// 1440 / ((R1 + 2 x R2) x C1), kilo-ohms and microfarads giving hertz: the
// 555's astable constant 1.44 times 1000, since the product is in
// milliseconds. Each step in the extended format (64-bit significand), never
// rounded back to a Real in between. FrequencyQuotient(1, 1, 1) == 480.
numeric::ExtendedReal FrequencyQuotient(console::Real r1, console::Real r2, console::Real c1);

// The same steps in the given representation of the extended format, so that
// the tests can hold the hardware and the emulation side by side.
template <typename Extended>
Extended FrequencyQuotientIn(console::Real r1, console::Real r2, console::Real c1) {
  const Extended t1 = Extended(r2) * 2;
  const Extended t2 = t1 + Extended(r1);
  const Extended t3 = t2 * Extended(c1);
  return Extended(1440) / t3;
}

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_
