#include "numeric/real_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference/real_format_reference.h"

namespace numeric {
namespace {

using real_format_reference::ReferenceRealText;

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t ToBits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The largest float strictly below x.
float LargestFloatBelow(double x) {
  float f = static_cast<float>(x);
  while (static_cast<double>(f) >= x) f = std::nextafter(f, 0.0f);
  return f;
}

struct Case {
  float value;
  const char* text;
};

// Each table is checked against the reference too: the comparison over many
// bit patterns below is only worth something if the reference gets these right.
TEST(FormatRealTest, Examples) {
  const Case kCases[] = {
      {0.0f, " 0"},
      {1.0f, " 1"},
      {4.7f, " 4.7"},
      {-4.7f, "-4.7"},
      {0.5f, " .5"},
      {0.1f, " .1"},
      {0.01f, " .01"},
      {0.0047f, " .0047"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {1.5e-7f, " 1.5E-07"},
      {100.0f, " 100"},
      {1440.0f, " 1440"},
      {1000000.0f, " 1000000"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {123456789.0f, " 1.234568E+08"},
      {1234566.5f, " 1234567"},
      {3.3333333f, " 3.333333"},
      {3.4e38f, " 3.4E+38"},
      {FromBits(1), " 1.401298E-45"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatReal(c.value), c.text) << "bits 0x" << std::hex << ToBits(c.value);
    EXPECT_EQ(ReferenceRealText(c.value), c.text) << "bits 0x" << std::hex << ToBits(c.value);
  }
}

TEST(FormatRealTest, EdgeCases) {
  const Case kCases[] = {
      // Zero has one form whatever its sign.
      {-0.0f, " 0"},
      // Below 1 there is no leading zero, also for negatives.
      {-0.5f, "-.5"},
      {0.25f, " .25"},
      // Fixed form borders: 7 digit places at most, exponent magnitude 7 at most.
      {9999999.0f, " 9999999"},
      {-10000000.0f, "-1E+07"},
      {12345670.0f, " 1.234567E+07"},
      {1234567.0f, " 1234567"},
      {123.4567f, " 123.4567"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {1.2e-6f, " .0000012"},
      {1.23e-6f, " 1.23E-06"},
      {9.999999e-7f, " 9.999999E-07"},
      // Half up on the 8th digit.
      {1234567.5f, " 1234568"},
      {1234567.375f, " 1234567"},
      {2.5e-6f, " .0000025"},
      // Carries through all seven digits move the exponent.
      {LargestFloatBelow(1e-8), " 1E-08"},
      {99999997952.0f, " 1E+11"},
      // The ends of the range and the longest texts.
      {FromBits(0x7F7FFFFF), " 3.402823E+38"},
      {FromBits(0x00800000), " 1.175494E-38"},
      {FromBits(0x807FFFFF), "-1.175494E-38"},
      {-1.234567e-12f, "-1.234567E-12"},
      {1e38f, " 1E+38"},
      {1e-45f, " 1.401298E-45"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FormatReal(c.value), c.text) << "bits 0x" << std::hex << ToBits(c.value);
    EXPECT_EQ(ReferenceRealText(c.value), c.text) << "bits 0x" << std::hex << ToBits(c.value);
  }
}

TEST(FormatRealTest, PrintItemEndsInOneBlank) {
  EXPECT_EQ(PrintRealText(4.7f), " 4.7 ");
  EXPECT_EQ(PrintRealText(-4.7f), "-4.7 ");
  EXPECT_EQ(PrintRealText(-1.234567e-12f), "-1.234567E-12 ");
}

TEST(FormatRealTest, FormatRealToWritesTheSameText) {
  char text[kMaxRealTextLength];
  const std::size_t length = FormatRealTo(-1.234567e-12f, text);
  EXPECT_EQ(std::string(text, length), "-1.234567E-12");
}

// Bit patterns where faults would hide: every exponent with edge and random
// significands, runs of neighbours around every power of ten, around the
// values that carry into one, and around the half-way points of the 7-digit
// rounding, the borders of the fixed form, and the smallest subnormals.
std::vector<std::uint32_t> SpreadPatterns() {
  std::vector<std::uint32_t> patterns;
  std::mt19937 random(20240531);
  auto add_run = [&](float centre, int half_width) {
    const std::int64_t base = ToBits(std::fabs(centre));
    for (std::int64_t b = base - half_width; b <= base + half_width; ++b) {
      if (b < 0 || b >= 0x7F800000) continue;
      patterns.push_back(static_cast<std::uint32_t>(b) | (random() & 0x80000000u));
    }
  };

  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (std::uint32_t fraction :
         {0x000000u, 0x000001u, 0x000002u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
      patterns.push_back(exponent << 23 | fraction);
    }
    for (int i = 0; i < 2500; ++i) {
      patterns.push_back((random() & 0x80000000u) | exponent << 23 | (random() & 0x7FFFFFu));
    }
  }
  for (int i = 0; i < 23; ++i) add_run(FromBits(1u << i), 20);
  add_run(FromBits(0), 25000);
  for (int p = -45; p <= 38; ++p) {
    const double power = std::pow(10.0, p);
    add_run(static_cast<float>(power), 1200);
    add_run(static_cast<float>(power * 0.99999995), 1200);
    add_run(static_cast<float>(power * 0.999999995), 200);
  }
  for (double border : {1e7, 9999999.5, 1e-7, 9.9999995e-8, 1.0000005e-7, 1e-8, 1e8}) {
    add_run(static_cast<float>(border), 25000);
  }
  std::uniform_int_distribution<int> decade(-45, 38);
  std::uniform_int_distribution<int> seven_digits(1000000, 9999999);
  for (int i = 0; i < 200000; ++i) {
    const long double halfway = (seven_digits(random) + 0.5L) * std::pow(10.0L, decade(random) - 6);
    add_run(static_cast<float>(halfway), 1);
  }
  return patterns;
}

TEST(FormatRealTest, AgreesWithReferenceOverSpreadPatterns) {
  const std::vector<std::uint32_t> patterns = SpreadPatterns();
  ASSERT_GT(patterns.size(), 1'900'000u);
  int mismatches = 0;
  for (std::uint32_t bits : patterns) {
    const float value = FromBits(bits);
    if (!std::isfinite(value)) continue;
    const std::string text = FormatReal(value);
    const std::string expected = ReferenceRealText(value);
    if (text != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << ": got \"" << text << "\", expected \""
                    << expected << "\"";
    }
    if (text.size() > kMaxRealTextLength) ADD_FAILURE() << "too long: " << text;
  }
  EXPECT_EQ(mismatches, 0) << "of " << patterns.size();
}

}  // namespace
}  // namespace numeric
