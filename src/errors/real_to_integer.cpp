#include "errors/real_to_integer.h"

#include <cfenv>
#include <cmath>

#include "errors/raise_error.h"
#include "errors/statement.h"

namespace errors {
namespace {

long double RoundedWithin(long double q, long double low, long double high) {
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyintl(q);
  if (!(rounded >= low && rounded <= high)) RaiseError(kOverflow);  // NaN fails both
  return rounded;
}

}  // namespace

console::Integer RealToInteger(long double q, std::source_location where) {
  NoteStatement(where);
  return static_cast<console::Integer>(RoundedWithin(q, -32768.0L, 32767.0L));
}

std::int32_t RealToLong(long double q, std::source_location where) {
  NoteStatement(where);
  return static_cast<std::int32_t>(RoundedWithin(q, -2147483648.0L, 2147483647.0L));
}

}  // namespace errors
