/*
 * Runs the rounding to a 32-bit whole number over one table of inputs, covering ties, both ends of
 * the range, infinities and NaN.
 */
#include "numeric/whole_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace numeric {
namespace {

TEST(NearestLongTest, RoundsHalfToEvenAndGivesNoneOutsideThe32BitRange) {
  constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
  struct Case {
    long double q;
    std::optional<std::int32_t> expected;
  };
  // Rounding comes before the range check: 2147483647.5 ties to the even 2147483648, one too many,
  // while -2147483648.5 ties to -2147483648 and still fits.
  const Case cases[] = {
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {1.5L, 2},
      {-2.5L, -2},
      {0.49L, 0},
      {46080.0L, 46080},
      {32767.5L, 32768},  // beyond the 16-bit range: still a 32-bit number
      {2147483647.49L, 2147483647},
      {2147483647.5L, std::nullopt},
      {-2147483648.5L, -2147483647 - 1},
      {-2147483648.6L, std::nullopt},
      {1e300L, std::nullopt},
      {-1e300L, std::nullopt},
      {kInfinity, std::nullopt},
      {-kInfinity, std::nullopt},
      {std::nanl(""), std::nullopt},
  };
  for (const Case& c : cases) {
    // Comparing optionals checks value and absence alike; the cast to double affects only the
    // failure message.
    EXPECT_EQ(NearestLong(ExtendedReal(c.q)), c.expected) << static_cast<double>(c.q);
  }
}

}  // namespace
}  // namespace numeric
