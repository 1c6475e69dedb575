#ifndef ASTAVOLTRIX_NUMERIC_REAL_FORMAT_H_
#define ASTAVOLTRIX_NUMERIC_REAL_FORMAT_H_

#include <cstddef>
#include <string>

#include "numeric/real.h"

namespace numeric {

// The longest text FormatRealTo writes: sign, 7 digits, point and "E+XX".
inline constexpr std::size_t kMaxRealTextLength = 13;

// The text a print line shows for a Real: a sign character (a blank, or "-"
// for a negative value), then at most 7 significant digits with no superfluous
// zeros, in fixed form while that needs no more than 7 digit places and the
// decimal exponent has a magnitude of at most 7, otherwise in exponent form
// with at least two exponent digits. Zero of either sign gives " 0".
//
// The value is first taken to 16 significant digits (the 16th rounded by the
// 17th, a 17th digit of 5 rounding up), then to 7 digits, half up on the 8th.
//
//   FormatReal(0.5f)         == " .5"
//   FormatReal(-4.7f)        == "-4.7"
//   FormatReal(1440.0f)      == " 1440"
//   FormatReal(1e-7f)        == " .0000001"
//   FormatReal(1.5e-7f)      == " 1.5E-07"
//   FormatReal(10000000.0f)  == " 1E+07"
//   FormatReal(12345678.0f)  == " 1.234568E+07"
//
// Infinities and NaNs never reach this in the program (the arithmetic that
// would make them raises Overflow first); they give " Inf", "-Inf" and " NaN".
std::string FormatReal(Real value);

// FormatReal without a string: writes the text to out, which has room for
// kMaxRealTextLength bytes, and returns its length. No terminating NUL.
std::size_t FormatRealTo(Real value, char* out);

// The item PrintReal writes: the text of FormatReal followed by one blank,
// the same trailing blank as IntegerText's.
//   PrintRealText(4.7f) == " 4.7 "
std::string PrintRealText(Real value);

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_REAL_FORMAT_H_
