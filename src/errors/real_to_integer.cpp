#include "errors/real_to_integer.h"

#include "errors/raise_error.h"
#include "errors/statement.h"

namespace errors {
namespace {

double RoundedWithin(const numeric::ExtendedReal& q, double low, double high) {
  const numeric::ExtendedReal rounded = numeric::NearestWholeNumber(q);
  if (!(rounded >= low && rounded <= high)) RaiseError(kOverflow);  // NaN fails both
  return numeric::ToDouble(rounded);  // a whole number in range: exact
}

}  // namespace

console::Integer RealToInteger(const numeric::ExtendedReal& q, std::source_location where) {
  NoteStatement(where);
  return static_cast<console::Integer>(RoundedWithin(q, -32768.0, 32767.0));
}

std::int32_t RealToLong(const numeric::ExtendedReal& q, std::source_location where) {
  NoteStatement(where);
  return static_cast<std::int32_t>(RoundedWithin(q, -2147483648.0, 2147483647.0));
}

}  // namespace errors
