// The emulated extended format against the hardware's, on the frequency's
// steps: the same quotient, bit for bit, for every input, so that a machine
// without the hardware shows what this one shows.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

#include "../../tests/reference/rounding_edges.h"
#include "calculator/frequency.h"
#include "numeric/emulated_extended_real.h"

namespace calculator {
namespace {

#if ASTAVOLTRIX_HARDWARE_EXTENDED
using numeric::EmulatedExtendedReal;

// The hertz as RealToLong gives them, none for its overflow.
template <typename Extended>
std::optional<double> Hertz(const Extended& q) {
  const Extended whole = numeric::NearestWholeNumber(q);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return std::nullopt;
  return numeric::ToDouble(whole);
}

int Differences(const reference::Triple& t) {
  const long double hardware = FrequencyQuotientIn<long double>(t.r1, t.r2, t.c1);
  const EmulatedExtendedReal emulated = FrequencyQuotientIn<EmulatedExtendedReal>(t.r1, t.r2, t.c1);
  const bool same = static_cast<long double>(emulated) == hardware &&
                    Hertz(emulated) == Hertz(hardware) && !std::isnan(hardware);
  EXPECT_TRUE(same) << t.r1 << " " << t.r2 << " " << t.c1;
  return same ? 0 : 1;
}

TEST(FrequencyEmulationTest, AgreesWithTheHardwareOnAMillionTriples) {
  reference::Sequence sequence(2024);
  int inputs = 0;
  int differences = 0;
  const auto check = [&](float r1, float r2, float c1) {
    differences += Differences({r1, r2, c1});
    ++inputs;
  };
  // Quotients next to a whole number plus a half, R1 a float step either side.
  for (int i = 0; i < 1500; ++i) {
    const reference::Triple edge = reference::FrequencyEdge(sequence, 57);
    for (int steps = -1; steps <= 1; ++steps) {
      check(reference::Nudged(edge.r1, steps), edge.r2, edge.c1);
    }
  }
  // Exact ties: t3 = 2880 / d for d an odd divisor of 45 gives n + 1/2.
  for (int k = -30; k <= 30; ++k) {
    for (double d : {1.0, 3.0, 5.0, 9.0, 15.0, 45.0}) {
      const float c1 = std::ldexp(1.0f, k);
      const double sum = 2880.0 / d / c1;
      for (int j = 1; j < 64; ++j) {
        const float r2 = static_cast<float>(std::floor(sum * j / 128));
        const float r1 = static_cast<float>(sum - 2.0 * r2);
        if (r1 > 0 && r2 > 0) check(r1, r2, c1);
      }
    }
  }
  // Random triples over the whole float range, subnormals included: the
  // quotient from far below 0.5 to far beyond 2147483647.5.
  for (int i = 0; i < 1000000; ++i) {
    const float r1 = sequence.Positive(-126, 127);
    const float r2 = i % 16 == 0
                         ? std::ldexp(static_cast<float>(sequence.Between(1, 1 << 23)), -149)
                         : sequence.Positive(-40, 40);
    const float c1 = sequence.Positive(-40, 40);
    check(r1, r2, c1);
  }
  EXPECT_GE(inputs, 1000000);
  EXPECT_EQ(differences, 0) << "of " << inputs;
}
#else
TEST(FrequencyEmulationTest, AgreesWithTheHardwareOnAMillionTriples) {
  GTEST_SKIP() << "no hardware extended format here; the x86 build holds the emulation to it";
}
#endif

}  // namespace
}  // namespace calculator
