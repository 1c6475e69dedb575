/*
 * Checks rounding to a whole number, rounding to double and basic arithmetic in the extended
 * format. The typed tests put the same tables of edge values through each representation the
 * machine has, so both must meet the same expectations. Where long double is the extended format,
 * a further test gives identical random operands to the emulation and the hardware and compares
 * their results.
 */
#include "numeric/emulated_extended_real.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "numeric/extended_real.h"

namespace numeric {
namespace {

// The emulation everywhere; beside it the hardware where there is one.
template <typename Extended>
class ExtendedRealTest : public testing::Test {};
#if ASTAVOLTRIX_HARDWARE_EXTENDED
using Representations = testing::Types<EmulatedExtendedReal, long double>;
#else
using Representations = testing::Types<EmulatedExtendedReal>;
#endif
TYPED_TEST_SUITE(ExtendedRealTest, Representations);

TYPED_TEST(ExtendedRealTest, NearestWholeNumberTiesToEven) {
  using Extended = TypeParam;
  // The neighbours of 0.5 in a 64-bit significand: values lie 2^-65 apart just below it and 2^-64
  // apart from it upwards. Adding 0.5 and taking the floor would fail here, since below_half + 0.5
  // is a tie that rounds to 1.
  const Extended below_half = Extended(0.5) - TimesPowerOfTwo(Extended(1), -65);
  const Extended above_half = Extended(0.5) + TimesPowerOfTwo(Extended(1), -64);
  const Extended big_odd = TimesPowerOfTwo(Extended(1), 63) + 1;  // needs all 64 bits
  struct Case {
    Extended value;
    Extended expected;
  };
  const Case cases[] = {
      {Extended(0.5), Extended(0)},
      {Extended(1.5), Extended(2)},
      {Extended(2.5), Extended(2)},
      {Extended(-2.5), Extended(-2)},
      {Extended(-3.5), Extended(-4)},
      {below_half, Extended(0)},
      {above_half, Extended(1)},
      {Extended(2147483647.5), Extended(2147483648.0)},
      {Extended(2147483646.5), Extended(2147483646.0)},
      {big_odd, big_odd},
      {Extended(-0.25), Extended(0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestWholeNumber(c.value), c.expected) << c.value;
  }
  // floor leaves infinity as it is, and infinity minus itself is NaN, which fails both comparisons
  // with 0.5, so nothing is added.
  const Extended infinity(std::numeric_limits<double>::infinity());
  EXPECT_EQ(NearestWholeNumber(infinity), infinity);
  EXPECT_TRUE(isnan(NearestWholeNumber(Extended(std::numeric_limits<double>::quiet_NaN()))));
}

TYPED_TEST(ExtendedRealTest, RoundsToDoubleOnceAtTheEndsOfItsRange) {
  using Extended = TypeParam;
  const auto two_to = [](int exponent) { return TimesPowerOfTwo(Extended(1), exponent); };
  struct Case {
    Extended value;
    double expected;
  };
  // The fifth row shows why a single rounding matters: cut to 53 bits first, 2^-1075 + 2^-1130
  // would become 2^-1075, a tie that then goes to 0 instead of 2^-1074.
  const Case cases[] = {
      {1 + two_to(-53), 1.0},                               // a tie: to even
      {1 + 3 * two_to(-54), 1 + 0x1p-52},                   // above the tie
      {two_to(-1075), 0.0},                                 // half the least subnormal: to even, 0
      {3 * two_to(-1075), 0x1p-1073},                       // 1.5 of it: to even, 2
      {two_to(-1075) + two_to(-1130), 0x1p-1074},           // just above the half
      {two_to(-1022) - two_to(-1076), 0x1p-1022},           // rounds up to the least normal
      {two_to(1024) - two_to(970) - two_to(960), DBL_MAX},  // below the tie at the top
      {two_to(1024) - two_to(970), INFINITY},               // the tie: to even, beyond
      {two_to(5000), INFINITY},
      {-two_to(-1080), -0.0},
  };
  for (const Case& c : cases) {
    const double got = ToDouble(c.value);
    // Compared as bits, because -0.0 == 0.0 would hide a lost sign in the last row.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.expected))
        << c.value << " gave " << got;
  }
}

#if ASTAVOLTRIX_HARDWARE_EXTENDED
// Random significands at every exponent around the double range: the
// emulation's arithmetic and rounding to double agree with the hardware's.
TEST(EmulationTest, AgreesWithTheHardwareAroundTheDoubleRange) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> exponent(-1200, 1100);
  for (int i = 0; i < 200000; ++i) {
    // The top bit set makes a full 64-bit significand, so x lies in [2^e, 2^(e+1)) and y in [1,
    // 2), both held exactly.
    const std::uint64_t a = random() | (1ull << 63);
    const std::uint64_t b = random() | (1ull << 63);
    const int e = exponent(random);
    const long double x = std::ldexp(static_cast<long double>(a), e - 63);
    const long double y = std::ldexp(static_cast<long double>(b), -63);
    const EmulatedExtendedReal ex = TimesPowerOfTwo(EmulatedExtendedReal(a), e - 63);
    const EmulatedExtendedReal ey = TimesPowerOfTwo(EmulatedExtendedReal(b), -63);
    ASSERT_EQ(static_cast<long double>(ex * ey), x * y) << a << " " << b << " " << e;
    ASSERT_EQ(static_cast<long double>(ex / ey), x / y) << a << " " << b << " " << e;
    ASSERT_EQ(static_cast<long double>(ex + ey), x + y) << a << " " << b << " " << e;
    // The products pass both ends of the double range: e = -1200 gives 0, e = 1100 infinity.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(ToDouble(ex * ey)),
              std::bit_cast<std::uint64_t>(static_cast<double>(x * y)))
        << a << " " << b << " " << e;
  }
}
#endif

}  // namespace
}  // namespace numeric
