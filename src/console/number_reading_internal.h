#ifndef ASTAVOLTRIX_CONSOLE_NUMBER_READING_INTERNAL_H_
#define ASTAVOLTRIX_CONSOLE_NUMBER_READING_INTERNAL_H_

// For tests: number reading with the step from decimal digits to double
// chosen by the caller, so that both ScaleByPowerOfTen and its fallback,
// ScaleByPowerOfTenCorrectlyRounded, can be exercised on one machine.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/number_reading.h"

namespace console {

// integer × 10^power as a double, +infinity beyond the double range.
using PowerOfTenScaler = double (*)(std::uint64_t integer, int power);

// ParseNumber(text, position) is ParseNumberWith(text, position, ScaleByPowerOfTen).
ParseResult ParseNumberWith(std::string_view text, std::size_t position, PowerOfTenScaler scale);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_NUMBER_READING_INTERNAL_H_
