/*
 * Holds the factor tables and the scaling built on them to independently computed reference
 * values. The table test walks both tables entry by entry, while the scaling tests compare doubles
 * for exact equality, with no tolerance. Two of them draw their inputs from one seeded generator,
 * and a fixed list covers the overflow and underflow borders. On x86 a last test runs the scaling
 * under a changed x87 control word and expects the same results, with that word still in force
 * afterwards.
 */
#include "numeric/power_of_ten_scaling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "../../tests/reference/exact_decimal.h"

namespace numeric {
namespace {

TEST(TabulatedPowerOfTenTest, EveryEntryIsTheNearest64BitValue) {
  for (bool reciprocal : {false, true}) {
    // The weight keeps step with place as 8^place (1, 8, 64), so place 2 with digit 3 is checked
    // against 10^192, or 10^-192 for the reciprocal.
    for (int place = 0, weight = 1; place < 3; ++place, weight *= 8) {
      for (int digit = 1; digit <= 7; ++digit) {
        const reference::Binary64 exact = reference::NearestPowerOfTen(digit * weight, reciprocal);
        const BinaryPowerOfTen tabulated = TabulatedPowerOfTen(place, digit, reciprocal);
        EXPECT_EQ(tabulated.significand, exact.significand)
            << "10^" << (reciprocal ? "-" : "") << digit * weight;
        EXPECT_EQ(tabulated.exponent, exact.exponent)
            << "10^" << (reciprocal ? "-" : "") << digit * weight;
      }
    }
  }
}

TEST(TabulatedPowerOfTenTest, HeaderExample) {
  const BinaryPowerOfTen ten = TabulatedPowerOfTen(0, 1, false);
  EXPECT_EQ(ten.significand, 0xA000000000000000u);
  EXPECT_EQ(ten.exponent, -60);
}

// Random 18-digit integers (and a few short ones) with every power number
// reading can produce.
struct ScaleCase {
  std::uint64_t integer;
  int power;
};

// The fixed seed gives the same cases on every run, so a failure can be reproduced. Every fourth
// integer keeps only its top three digits: 123456789012345678 becomes 123000000000000000.
std::vector<ScaleCase> RandomScaleCases(int count) {
  std::mt19937_64 random(20240607);
  std::uniform_int_distribution<std::uint64_t> eighteen_digits(100000000000000000u,
                                                               999999999999999999u);
  std::uniform_int_distribution<int> power(-346, 314);
  std::vector<ScaleCase> cases;
  for (int i = 0; i < count; ++i) {
    std::uint64_t integer = eighteen_digits(random);
    // Short numbers end in zeros once filled up to 18 digits.
    if (i % 4 == 0) integer -= integer % 1000000000000000u;
    cases.push_back({integer, power(random)});
  }
  return cases;
}

TEST(ScaleByPowerOfTenTest, AgreesWithExactProductsRoundedOnIntegers) {
  for (const ScaleCase& c : RandomScaleCases(100000)) {
    const double expected = reference::ScaleExactly(c.integer, c.power);
    const double got = ScaleByPowerOfTen(c.integer, c.power);
    // Comparing bits also tells +0 from -0, which == would treat as equal.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << c.integer << "e" << c.power << ": " << got << " vs " << expected;
  }
}

TEST(ScaleByPowerOfTenTest, RangeEnds) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    std::uint64_t integer;
    int power;
    double expected;
  } kCases[] = {
      {0, 314, 0},
      {1, 0, 1},
      {100000000000000000u, -17, 1},
      {999999999999999999u, 314, kInfinity},
      {100000000000000000u, 292, kInfinity},  // 1E309 is past the largest double
      {179769313486231570u, 291, 1.7976931348623157e308},
      {100000000000000000u, -346, 0},
      {494065645841246544u, -341, 4.9406564584124654e-324},  // the smallest subnormal
      {247032822920623300u, -341, 4.9406564584124654e-324},  // just above half of it
      {247032822920623200u, -341, 0},                        // just below
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ScaleByPowerOfTen(c.integer, c.power), c.expected) << c.integer << "e" << c.power;
  }
}

#if defined(__x86_64__) || defined(__i386__)
std::uint16_t X87ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

TEST(ScaleByPowerOfTenTest, ComputesInExtendedPrecisionToNearestWhateverTheControlWord) {
  const std::vector<ScaleCase> cases = RandomScaleCases(2000);
  const std::uint16_t saved = X87ControlWord();
  // Double precision (PC = 10) rounding toward zero (RC = 11): different
  // products on most inputs if it were in force.
  const std::uint16_t foreign = static_cast<std::uint16_t>((saved & ~0x0F00) | 0x0E00);
  for (const ScaleCase& c : cases) {
    // The reference value is computed before the switch, so the foreign control word cannot affect
    // it.
    const double expected = reference::ScaleExactly(c.integer, c.power);
    SetX87ControlWord(foreign);
    const double got = ScaleByPowerOfTen(c.integer, c.power);
    const std::uint16_t after = X87ControlWord();
    // The saved word goes back before the assertions, because a failing ASSERT returns from the
    // test at once and would leave the foreign word set for whatever runs next on this thread.
    SetX87ControlWord(saved);
    ASSERT_EQ(after, foreign) << "the caller's control word is put back";
    ASSERT_EQ(got, expected) << c.integer << "e" << c.power;
  }
}
#endif

}  // namespace
}  // namespace numeric
