#ifndef ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_
#define ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_

#include <cstdint>
#include <source_location>

#include "console/basic_types.h"
#include "numeric/extended_real.h"

namespace errors {

// The statement that stores the result is the error's location.
// The nearest whole number, ties to even; outside -32768..32767 (or not a
// number): error 6. RealToInteger(2.5) == 2, RealToInteger(32767.5) raises.
console::Integer RealToInteger(const numeric::ExtendedReal& q,
                               std::source_location where = std::source_location::current());

// The same rule for a 32-bit whole number: error 6 from 2147483647.5 on.
std::int32_t RealToLong(const numeric::ExtendedReal& q,
                        std::source_location where = std::source_location::current());

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_REAL_TO_INTEGER_H_
