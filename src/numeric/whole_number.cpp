#include "numeric/whole_number.h"

#include <cstdint>
#include <optional>

namespace numeric {

std::optional<std::int32_t> NearestLong(const ExtendedReal& q) {
  const ExtendedReal rounded = NearestWholeNumber(q);
  // NaN fails both comparisons.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(ToDouble(rounded));  // a whole number in range: exact
}

}  // namespace numeric
