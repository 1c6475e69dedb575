/*
 * Checks rounding and range limits of the two conversions, the place an overflow is reported at,
 * and the text form of a statement.
 */
#include "errors/real_to_integer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "errors/raise_error.h"

namespace errors {
namespace {

// Gives kNoError when the call returns normally; the plain function pointer accepts only lambdas
// that capture nothing.
ErrorCode CodeOf(void (*raise)()) {
  try {
    raise();
  } catch (const RuntimeError& error) {
    return error.code;
  }
  return kNoError;
}

TEST(RealToIntegerTest, RoundsHalfToEvenAndRaisesOverflowOutsideItsRange) {
  struct Case {
    long double q;
    std::optional<long> expected;  // none: error 6
  };
  // The cases sit on both sides of each limit: 32767.49 rounds down into range, 32767.5 rounds to
  // the even 32768 and out of it.
  const Case cases[] = {
      {2.5L, 2},      {3.5L, 4},           {-0.5L, 0},      {1.5L, 2},           {32767.49L, 32767},
      {32767.5L, {}}, {-32768.5L, -32768}, {-32768.6L, {}}, {std::nanl(""), {}}, {1e300L, {}},
      {-2.5L, -2},    {0.49L, 0},          {-1e300L, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.q));
    if (c.expected) {
      EXPECT_EQ(RealToInteger(numeric::ExtendedReal(c.q)), *c.expected);
    } else {
      try {
        RealToInteger(numeric::ExtendedReal(c.q));
        ADD_FAILURE() << "no error";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, kOverflow);
      }
    }
  }
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(2147483647.49L)), 2147483647);
  // The lowest 32-bit value is written as a subtraction because 2147483648 itself does not fit a
  // 32-bit int.
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(-2147483648.5L)), -2147483647 - 1);
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(46080.0L)), 46080);
  EXPECT_EQ(CodeOf([] { RealToLong(numeric::ExtendedReal(2147483647.5L)); }), kOverflow);
}

TEST(RealToIntegerTest, OverflowIsLocatedAtTheStatementThatStoresTheResult) {
  // Passed on explicitly, so the error must carry this line and not that of the call below.
  const std::source_location where = std::source_location::current();
  try {
    RealToLong(numeric::ExtendedReal(1e30L), where);
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    ASSERT_TRUE(error.location.has_value());
    EXPECT_EQ(error.location->line, where.line());
  }
}

TEST(StatementTextTest, IsTwoGroupsOfFourUpperCaseHexDigits) {
  // Each group is padded with zeros on the left: 0x2A becomes 002A.
  EXPECT_EQ(StatementText(Statement{0x6EC, 0x2A}), "06EC:002A");
  EXPECT_EQ(StatementText(Statement{0xFFFF, 0}), "FFFF:0000");
}

}  // namespace
}  // namespace errors
