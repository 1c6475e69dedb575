// The emulated extended format against the hardware's, on the products of
// number reading: the same double for every integer and power, so that a
// machine without the hardware reads every text as this one does.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "../../tests/reference/rounding_edges.h"
#include "numeric/emulated_extended_real.h"
#include "numeric/number_reading_internal.h"
#include "numeric/power_of_ten_scaling.h"

namespace numeric {
namespace {

#if ASTAVOLTRIX_HARDWARE_EXTENDED

TEST(ScaleEmulationTest, AgreesWithTheHardwareOnEveryPowerAndNearFloatMidpoints) {
  reference::Sequence sequence(64);
  int inputs = 0;
  int differences = 0;
  // Every power number reading produces, from the subnormal doubles (and
  // below, to 0) up to beyond the largest double (to infinity), times 18-digit
  // integers, short ones and the ends of the integer range.
  for (int power = -346; power <= 314; ++power) {
    for (int i = 0; i < 1300; ++i, ++inputs) {
      std::uint64_t integer = 100000000000000000u + sequence.Next() % 900000000000000000u;
      if (i % 4 == 0) integer -= integer % 1000000000000000u;
      if (i == 0) integer = ~std::uint64_t{0};
      if (i == 1) integer = 1;
      const double hardware = MultiplyOutIn<long double>(integer, power);
      const double emulated = MultiplyOutIn<EmulatedExtendedReal>(integer, power);
      if (std::bit_cast<std::uint64_t>(hardware) != std::bit_cast<std::uint64_t>(emulated)) {
        ADD_FAILURE() << integer << "e" << power;
        ++differences;
      }
    }
  }
  // Whole readings of texts where the rounding to double decides the float.
  for (int i = 0; i < 200000; ++i, ++inputs) {
    const std::string text = reference::ReadingEdge(sequence);
    const ParseResult hardware = ParseNumberWith(text, 0, MultiplyOutIn<long double>);
    const ParseResult emulated = ParseNumberWith(text, 0, MultiplyOutIn<EmulatedExtendedReal>);
    if (std::bit_cast<std::uint32_t>(hardware.value) !=
            std::bit_cast<std::uint32_t>(emulated.value) ||
        hardware.error != emulated.error) {
      ADD_FAILURE() << text;
      ++differences;
    }
  }
  EXPECT_GE(inputs, 1000000);
  EXPECT_EQ(differences, 0) << "of " << inputs;
}
#else
TEST(ScaleEmulationTest, AgreesWithTheHardwareOnEveryPowerAndNearFloatMidpoints) {
  GTEST_SKIP() << "no hardware extended format here; the x86 build holds the emulation to it";
}
#endif

}  // namespace
}  // namespace numeric
