/*
 * Checks the sign position, digits and trailing blank of integer texts, out to the most negative
 * 64-bit value.
 */
#include "numeric/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace numeric {
namespace {

TEST(IntegerTextTest, HasASignPositionAndOneTrailingBlank) {
  // The last row's magnitude, 2^63, does not fit std::int64_t, so negating the value as signed
  // would overflow.
  struct Case {
    std::int64_t value;
    const char* text;
  } const kCases[] = {
      {0, " 0 "},
      {480, " 480 "},
      {-5, "-5 "},
      {32767, " 32767 "},
      {-32768, "-32768 "},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 "},
  };
  for (const Case& c : kCases) EXPECT_EQ(IntegerText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace numeric
