/*
 * Turns an empty result from NearestLong into error 6, located by default at the line that called
 * the conversion.
 */
#include "errors/real_to_long.h"

#include <optional>

#include "errors/raise_error.h"
#include "errors/statement.h"
#include "numeric/whole_number.h"

namespace errors {

std::int32_t RealToLong(const numeric::ExtendedReal& q, std::source_location where) {
  const std::optional<std::int32_t> whole = numeric::NearestLong(q);
  if (!whole) RaiseError(kOverflow, StatementAt(where));
  return *whole;
}

}  // namespace errors
