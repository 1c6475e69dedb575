#ifndef ASTAVOLTRIX_ERRORS_REAL_TO_LONG_H_
#define ASTAVOLTRIX_ERRORS_REAL_TO_LONG_H_

#include <cstdint>
#include <source_location>

#include "numeric/extended_real.h"

namespace errors {

// The nearest whole number, ties to even (numeric::NearestLong); outside the
// 32-bit range (or not a number): error 6, located at the statement that
// stores the result. RealToLong(2.5) == 2, RealToLong(2147483647.5) raises.
std::int32_t RealToLong(const numeric::ExtendedReal& q,
                        std::source_location where = std::source_location::current());

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_REAL_TO_LONG_H_
