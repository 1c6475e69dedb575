#ifndef ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_
#define ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_

#include "console/basic_types.h"

namespace calculator {

// 1440 / ((R1 + 2 x R2) x C1), kilo-ohms and microfarads giving hertz: the
// 555's astable constant 1.44 times 1000, since the product is in
// milliseconds. Each step in the extended format (64-bit significand), never
// rounded back to a Real in between. FrequencyQuotient(1, 1, 1) == 480.
long double FrequencyQuotient(console::Real r1, console::Real r2, console::Real c1);

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_FREQUENCY_H_
