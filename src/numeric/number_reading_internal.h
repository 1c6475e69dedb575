#ifndef ASTAVOLTRIX_NUMERIC_NUMBER_READING_INTERNAL_H_
#define ASTAVOLTRIX_NUMERIC_NUMBER_READING_INTERNAL_H_

// For tests: number reading with the step from decimal digits to double
// chosen by the caller, so that whole readings can be made with the
// hardware's extended format and with its emulation side by side.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/number_reading.h"

namespace numeric {

// integer × 10^power as a double, +infinity beyond the double range.
using PowerOfTenScaler = double (*)(std::uint64_t integer, int power);

// ParseNumber(text, position) is ParseNumberWith(text, position, ScaleByPowerOfTen).
ParseResult ParseNumberWith(std::string_view text, std::size_t position, PowerOfTenScaler scale);

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_NUMBER_READING_INTERNAL_H_
