#ifndef ASTAVOLTRIX_TESTS_REFERENCE_ROUNDING_EDGES_H_
#define ASTAVOLTRIX_TESTS_REFERENCE_ROUNDING_EDGES_H_

// Inputs where the roundings of the extended format decide the result: for
// the frequency, triples whose exact quotient lies next to a whole number
// plus a half; for number reading, decimal texts next to the rounding
// boundaries of the doubles beside a float midpoint. Made from integer
// arithmetic and exact floating-point steps only, so every machine makes the
// same ones from the same seed.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace reference {

// splitmix64: the same sequence everywhere, unlike the standard distributions.
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // A positive float with a random significand and a binary exponent in
  // [low, high], made from its bits.
  float Positive(int low, int high) {
    const std::uint32_t exponent = static_cast<std::uint32_t>(Between(low, high) + 127);
    return std::bit_cast<float>(exponent << 23 | static_cast<std::uint32_t>(Next() & 0x7FFFFF));
  }

 private:
  std::uint64_t state_;
};

// The float `steps` representable values above (below, if negative) value.
inline float Nudged(float value, int steps) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) +
                              static_cast<std::uint32_t>(steps));
}

struct Triple {
  float r1, r2, c1;
};

__extension__ typedef unsigned __int128 Uint128;

// A triple whose exact quotient 1440 / ((R1 + 2 x R2) x C1) lies within
// 2^-closeness of its size from n + 1/2, n drawn from the small numbers, the 16-bit
// and 32-bit ones and the top of the 32-bit range. Found by search in
// integers: with R2 = a x 2^(e+23), R1 = b x 2^e and C1 = m x 2^g the
// quotient is n + 1/2 exactly when (a x 2^24 + b) x m x (2n + 1) =
// 2880 x 2^-(e+g), so for a chosen m, n and scale the nearest b is one
// division away; about one try in 2^(closeness - 49) comes near enough.
inline Triple FrequencyEdge(Sequence& sequence, int closeness = 62) {
  for (;;) {
    const std::uint64_t m = (1u << 23) | (sequence.Next() & 0x7FFFFF);
    std::uint64_t n;
    switch (sequence.Between(0, 5)) {
      case 0:
        n = static_cast<std::uint64_t>(sequence.Between(0, 2));
        break;
      case 1:
        n = static_cast<std::uint64_t>(sequence.Between(3, 100));
        break;
      case 2:
        n = static_cast<std::uint64_t>(sequence.Between(101, 32767));
        break;
      case 3:
        n = sequence.Next() % 2147483648u;
        break;
      default:
        n = 2147483648u - static_cast<std::uint64_t>(sequence.Between(1, 2));
        break;
    }
    const Uint128 k = Uint128{m} * (2 * n + 1);
    // The smallest scale s that puts a x 2^24 + b at 2^47 or above. Since
    // 2^11 <= 2880 < 2^12, it lies between 34 and 36 above k's length in bits.
    int s = 34;
    for (Uint128 rest = k; rest > 1; rest >>= 1) ++s;
    while ((Uint128{2880} << s) / k < (Uint128{1} << 47)) ++s;
    const Uint128 numerator = Uint128{2880} << s;
    const Uint128 quotient = numerator / k;
    const Uint128 remainder = numerator % k;
    const Uint128 a = quotient >> 24;
    const Uint128 b = (quotient & 0xFFFFFF) + (2 * remainder >= k ? 1 : 0);
    if (b == 0 || b >= (1u << 24)) continue;
    const Uint128 product = ((a << 24) + b) * k;
    const Uint128 miss = product > numerator ? product - numerator : numerator - product;
    if (miss > (numerator >> closeness)) continue;
    const int g = sequence.Between(-44, -14);
    const int e = -s - g;
    const double r1 = std::ldexp(static_cast<double>(b), e);
    const Triple triple = {static_cast<float>(r1),
                           static_cast<float>(std::ldexp(static_cast<double>(a), e + 23)),
                           static_cast<float>(std::ldexp(static_cast<double>(m), g))};
    if (r1 != double{triple.r1} || !std::isnormal(triple.r2)) continue;
    return triple;
  }
}

// A decimal text of 18 significant digits next to one of the two rounding
// boundaries of the doubles beside the midpoint between two floats (the last
// digit nudged by up to one): the rounding to double decides, through the
// second rounding to float, which float the text reads as.
inline std::string ReadingEdge(Sequence& sequence) {
  float lower;
  do {
    lower = std::bit_cast<float>(static_cast<std::uint32_t>(sequence.Next()) & 0x7FFFFFFF);
  } while (!std::isfinite(lower) || lower == 0 || lower == FLT_MAX);
  const double midpoint = (double{lower} + std::nextafter(lower, INFINITY)) / 2;
  const double step = std::nextafter(midpoint, INFINITY) - midpoint;
  // Both long double formats around hold the boundary exactly.
  const long double boundary =
      midpoint + (sequence.Between(0, 1) == 0 ? 0.5L : -0.5L) * static_cast<long double>(step);
  char text[64];
  std::snprintf(text, sizeof text, "%.17Le", boundary);
  std::string digits = text;
  char& last = digits[digits.find('e') - 1];
  last = static_cast<char>('0' + (last - '0' + sequence.Between(-1, 1) + 10) % 10);
  return digits;
}

}  // namespace reference

#endif  // ASTAVOLTRIX_TESTS_REFERENCE_ROUNDING_EDGES_H_
