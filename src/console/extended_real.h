#ifndef ASTAVOLTRIX_CONSOLE_EXTENDED_REAL_H_
#define ASTAVOLTRIX_CONSOLE_EXTENDED_REAL_H_

// The one place that knows about the 80-bit extended format. A decimal number
// is turned into binary by multiplying its digits with powers of ten in that
// format; where long double is something else, the fallback below stands in.

#include <cfloat>
#include <cstdint>

namespace console {

// Whether long double is the 80-bit extended format (64-bit significand,
// 15-bit exponent), so that ScaleByPowerOfTen can compute in it.
inline constexpr bool kHasExtendedFormat = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384;

// A power of ten as the nearest value with a 64-bit significand:
// significand × 2^exponent, with the significand's top bit set.
struct BinaryPowerOfTen {
  std::uint64_t significand;
  int exponent;
};

// The factor tables: 10^(digit × 8^place), or its reciprocal, for digit 1 to 7
// and place 0 to 2, i.e. 10^d, 10^(8d) and 10^(64d).
// TabulatedPowerOfTen(0, 1, false) == {0xA000000000000000, -60}.
BinaryPowerOfTen TabulatedPowerOfTen(int place, int digit, bool reciprocal);

// integer × 10^power in the extended format: one tabulated factor for each
// octal digit of the power's magnitude, lowest digit first, every product
// rounded to a 64-bit significand (to nearest, ties to even); then rounded to
// double. +infinity when the double range is exceeded. Expects integer below
// 2^64 and power within -346 to 314, the range number reading produces.
// Without the extended format this is ScaleByPowerOfTenCorrectlyRounded.
double ScaleByPowerOfTen(std::uint64_t integer, int power);

// integer × 10^power correctly rounded to double (+infinity beyond its range,
// 0 below it). It agrees with ScaleByPowerOfTen in all but the last place of
// the double now and then; after rounding on to a float the two differ only
// for values within a few double units of a midpoint between two floats.
double ScaleByPowerOfTenCorrectlyRounded(std::uint64_t integer, int power);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_EXTENDED_REAL_H_
