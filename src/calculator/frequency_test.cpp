#include "calculator/frequency.h"

#include <gtest/gtest.h>

#include "errors/raise_error.h"
#include "errors/real_to_long.h"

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
      // Quotients within 2^-62 of a half, where only 64-bit-significand
      // steps give these results (a wider format gives one more or less).
      {0.00205767504f, 17421.5449f, 0.000870065996f, 48},
      {0.591428101f, 5518609.5f, 0.000260935281f, 0},
      {1.59789324f, 14981088, 1.92242369e-05f, 2},
      {2.59230901e-11f, 0.00014181163f, 737.798035f, 6882},
      {0.00232104049f, 16527.5684f, 5.01624436e-06f, 8684},
      {3.9215152e-11f, 0.000776086701f, 0.000432008586f, 2147483646},
      {1.09098598e-10f, 0.000727444247f, 0.000460895943f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.c1);
    const numeric::ExtendedReal q = FrequencyQuotient(c.r1, c.r2, c.c1);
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
  const numeric::ExtendedReal q = FrequencyQuotient(1, 3, 0.1f);
  const numeric::ExtendedReal exact_divisor =
      numeric::ExtendedReal(7) * numeric::ExtendedReal(0.1f);
  EXPECT_EQ(q, numeric::ExtendedReal(1440) / exact_divisor);
}

}  // namespace
}  // namespace calculator
