/*
 * Checks the 32-bit conversion at its limits, the place its overflow is reported at, and the text
 * form of a statement.
 */
#include "errors/real_to_long.h"

#include <gtest/gtest.h>

#include <cmath>
#include <source_location>

#include "errors/raise_error.h"

namespace errors {
namespace {

ErrorCode CodeOf(void (*raise)()) {
  try {
    raise();
  } catch (const RuntimeError& error) {
    return error.code;
  }
  return kNoError;
}

TEST(RealToLongTest, GivesTheNearestWholeNumberOrRaisesOverflow) {
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(2147483647.49L)), 2147483647);
  // Halfway between -2147483648 and -2147483649, the tie goes to the even one, which is the lowest
  // value that fits.
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(-2147483648.5L)), -2147483647 - 1);
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(46080.0L)), 46080);
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(2.5L)), 2);
  EXPECT_EQ(CodeOf([] { RealToLong(numeric::ExtendedReal(2147483647.5L)); }), kOverflow);
  // A tenth further down, the nearest whole number is -2147483649, below the range.
  EXPECT_EQ(CodeOf([] { RealToLong(numeric::ExtendedReal(-2147483648.6L)); }), kOverflow);
  EXPECT_EQ(CodeOf([] { RealToLong(numeric::ExtendedReal(std::nanl(""))); }), kOverflow);
}

TEST(RealToLongTest, OverflowIsLocatedAtTheStatementThatStoresTheResult) {
  // Differs from the line of the call, so the check fails if the argument is ignored.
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
  // The first group is the first member, 0x6EC, padded to 06EC.
  EXPECT_EQ(StatementText(Statement{0x6EC, 0x2A}), "06EC:002A");
  EXPECT_EQ(StatementText(Statement{0xFFFF, 0}), "FFFF:0000");
}

}  // namespace
}  // namespace errors
