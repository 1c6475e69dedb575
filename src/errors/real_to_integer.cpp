#include "errors/real_to_integer.h"

#include <cfenv>
#include <cmath>

#include "errors/raise_error.h"
#include "errors/statement.h"

namespace errors {
namespace {

long double RoundedWithin(long double q, long double low, long double high,
                          const std::source_location& where) {
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyintl(q);
  // NaN fails both comparisons.
  if (!(rounded >= low && rounded <= high)) RaiseError(kOverflow, StatementAt(where));
  return rounded;
}

}  // namespace

std::int16_t RealToInteger(long double q, std::source_location where) {
  return static_cast<std::int16_t>(RoundedWithin(q, -32768.0L, 32767.0L, where));
}

std::int32_t RealToLong(long double q, std::source_location where) {
  return static_cast<std::int32_t>(RoundedWithin(q, -2147483648.0L, 2147483647.0L, where));
}

}  // namespace errors
