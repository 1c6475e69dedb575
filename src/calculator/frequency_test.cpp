#include "calculator/frequency.h"

#include <gtest/gtest.h>

#include "errors/raise_error.h"
#include "errors/real_to_integer.h"

namespace calculator {
namespace {

TEST(FrequencyTest, RoundsTheQuotientToTheNearestHertzTiesToEven) {
  struct Case {
    float r1, r2, c1;
    long hertz;  // -1: overflow
  };
  const Case cases[] = {
      {1, 1, 1, 480},
      {1, 10, 1, 69},         // 68.57...
      {2, 287, 1, 2},         // exactly 2.5
      {2, 479, 1, 2},         // exactly 1.5
      {2, 143, 10, 0},        // exactly 0.5
      {1000, 1000, 1000, 0},  // 0.00048
      {1, 0.5f, 0.03125f, 23040},
      {1, 0.5f, 0.015625f, 46080},  // beyond 16 bits, which stopped the program
      {1, 1, 0.01f, 48000},         // 10 nF, as the instruction line names it
      {4.7f, 47, 10, 1},
      {1e-30f, 1e-30f, 1e-30f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.c1);
    const long double q = FrequencyQuotient(c.r1, c.r2, c.c1);
    if (c.hertz < 0) {
      EXPECT_THROW(errors::RealToLong(q), errors::RuntimeError);
    } else {
      EXPECT_EQ(errors::RealToLong(q), c.hertz);
    }
  }
}

TEST(FrequencyTest, KeepsExtendedPrecisionBetweenTheSteps) {
  // (1 + 2 x 3) x 0.1f in single precision rounds away from what the
  // extended steps keep; the quotient must come from the latter.
  const long double q = FrequencyQuotient(1, 3, 0.1f);
  const long double exact_divisor = 7.0L * static_cast<long double>(0.1f);
  EXPECT_EQ(q, 1440.0L / exact_divisor);
}

}  // namespace
}  // namespace calculator
