#ifndef ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_
#define ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_

#include <cstdint>
#include <string>

namespace console {

// The entered values: IEEE 754 single precision.
using Real = float;
// A 16-bit whole number, as RealToInteger gives it.
using Integer = std::int16_t;
// The text one key read yields: empty, one byte, or NUL and the scan code.
using KeyText = std::string;

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_
