/*
 * Rounds a real first and checks the range afterwards, so that 32767.49 is accepted as 32767 while
 * 32767.5, rounded to 32768, raises error 6.
 */
#include "errors/real_to_integer.h"

#include "errors/raise_error.h"
#include "errors/statement.h"

namespace errors {
namespace {

// Both bounds are themselves allowed: -32768.5 rounds to -32768 and passes, -32768.6 rounds to
// -32769 and raises.
double RoundedWithin(const numeric::ExtendedReal& q, double low, double high,
                     const std::source_location& where) {
  const numeric::ExtendedReal rounded = numeric::NearestWholeNumber(q);
  // NaN fails both comparisons.
  if (!(rounded >= low && rounded <= high)) RaiseError(kOverflow, StatementAt(where));
  return numeric::ToDouble(rounded);  // a whole number in range: exact
}

}  // namespace

std::int16_t RealToInteger(const numeric::ExtendedReal& q, std::source_location where) {
  return static_cast<std::int16_t>(RoundedWithin(q, -32768.0, 32767.0, where));
}

std::int32_t RealToLong(const numeric::ExtendedReal& q, std::source_location where) {
  return static_cast<std::int32_t>(RoundedWithin(q, -2147483648.0, 2147483647.0, where));
}

}  // namespace errors
