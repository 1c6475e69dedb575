#ifndef ASTAVOLTRIX_NUMERIC_WHOLE_NUMBER_H_
#define ASTAVOLTRIX_NUMERIC_WHOLE_NUMBER_H_

#include <cstdint>
#include <optional>

#include "numeric/extended_real.h"

namespace numeric {

// The nearest whole number to q, ties to even, when it lies within the
// 32-bit range; none beyond it or for NaN.
//   NearestLong(2.5) == 2, NearestLong(-2147483648.5) == -2147483648,
//   NearestLong(2147483647.5) == std::nullopt
std::optional<std::int32_t> NearestLong(const ExtendedReal& q);

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_WHOLE_NUMBER_H_
