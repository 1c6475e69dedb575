#ifndef ASTAVOLTRIX_NUMERIC_EXTENDED_REAL_H_
#define ASTAVOLTRIX_NUMERIC_EXTENDED_REAL_H_

// The extended real: the 80-bit extended format (64-bit significand, 15-bit
// exponent, rounding to nearest with ties to even) in which the frequency is
// computed and decimal numbers are read. Where long double is that format the
// hardware computes it; elsewhere an exact emulation does, so that every
// machine gives the same results. Callers use ExtendedReal and the functions
// below and never learn which they got.

#include <cfloat>
#include <cmath>

// Whether this machine's long double is the extended format. A macro, not a
// constant: where it is not, code that names the hardware's format beside
// the emulation is left out rather than compiled for the wrong format.
#define ASTAVOLTRIX_HARDWARE_EXTENDED (LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)

#if ASTAVOLTRIX_HARDWARE_EXTENDED
namespace numeric {
using ExtendedReal = long double;
}  // namespace numeric
#else
#include "numeric/emulated_extended_real.h"
namespace numeric {
using ExtendedReal = EmulatedExtendedReal;
}  // namespace numeric
#endif

namespace numeric {

// The functions are templates so that the tests can run the hardware and the
// emulation side by side on a machine that has both.

// value × 2^exponent, exact while the result stays in range.
template <typename Extended>
Extended TimesPowerOfTwo(const Extended& value, int exponent) {
  using std::ldexp;
  return ldexp(value, exponent);
}

// The nearest whole number, ties to even, whatever rounding mode is set; NaN
// stays NaN. NearestWholeNumber(2.5) == 2, NearestWholeNumber(-1.5) == -2.
template <typename Extended>
Extended NearestWholeNumber(const Extended& value) {
  using std::floor;
  Extended whole = floor(value);
  // Exact: the fraction has no more bits than the value.
  const Extended fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && floor(whole / 2) * 2 != whole)) whole += 1;
  return whole;
}

// Rounded to double, to nearest with ties to even, gradually underflowing to
// the subnormals and overflowing to infinity.
template <typename Extended>
double ToDouble(const Extended& value) {
  return static_cast<double>(value);
}

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_EXTENDED_REAL_H_
