#ifndef ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_
#define ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_

#include <cstdint>
#include <source_location>

#include "numeric/extended_real.h"

namespace errors {

// The nearest whole number, ties to even; outside -32768..32767 (or not a
// number): error 6, located at the statement that stores the result.
// RealToInteger(2.5) == 2, RealToInteger(32767.5) raises.
std::int16_t RealToInteger(const numeric::ExtendedReal& q,
                           std::source_location where = std::source_location::current());

// The same rule for a 32-bit whole number: error 6 from 2147483647.5 on.
std::int32_t RealToLong(const numeric::ExtendedReal& q,
                        std::source_location where = std::source_location::current());

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_
