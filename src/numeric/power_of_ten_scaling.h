#ifndef ASTAVOLTRIX_NUMERIC_POWER_OF_TEN_SCALING_H_
#define ASTAVOLTRIX_NUMERIC_POWER_OF_TEN_SCALING_H_

// A decimal number is turned into binary by multiplying its digits with
// powers of ten in the 80-bit extended format (ExtendedReal: the hardware's
// where it has one, an exact emulation elsewhere).

#include <cstdint>

#include "numeric/extended_real.h"

namespace numeric {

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
double ScaleByPowerOfTen(std::uint64_t integer, int power);

// The products of ScaleByPowerOfTen in the given representation of the
// extended format, without the guard of the x87 control word, so that the
// tests can hold the hardware and the emulation side by side.
template <typename Extended>
double MultiplyOutIn(std::uint64_t integer, int power) {
  // The factors, each exact: a 64-bit significand and an exponent well
  // inside the extended range.
  struct Factors {
    Extended power[3][8];
    Extended reciprocal[3][8];
  };
  static const Factors factors = [] {
    Factors made{};
    for (int place = 0; place < 3; ++place) {
      made.power[place][0] = made.reciprocal[place][0] = 1;
      for (int digit = 1; digit <= 7; ++digit) {
        const BinaryPowerOfTen up = TabulatedPowerOfTen(place, digit, false);
        const BinaryPowerOfTen down = TabulatedPowerOfTen(place, digit, true);
        made.power[place][digit] = TimesPowerOfTwo(Extended(up.significand), up.exponent);
        made.reciprocal[place][digit] = TimesPowerOfTwo(Extended(down.significand), down.exponent);
      }
    }
    return made;
  }();
  const auto& table = power < 0 ? factors.reciprocal : factors.power;
  unsigned magnitude = power < 0 ? -power : power;
  Extended value(integer);
  // One rounding per factor, then one to double.
  for (int place = 0; place < 3; ++place, magnitude >>= 3) {
    const unsigned digit = magnitude & 7;
    if (digit != 0) value *= table[place][digit];
  }
  return ToDouble(value);
}

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_POWER_OF_TEN_SCALING_H_
