#ifndef ASTAVOLTRIX_NUMERIC_INTEGER_TEXT_H_
#define ASTAVOLTRIX_NUMERIC_INTEGER_TEXT_H_

#include <cstdint>
#include <string>

namespace numeric {

// The text form of a whole number in print lines, on the screen and the
// printer alike: a blank or "-", the digits, one blank.
//   IntegerText(480) == " 480 ", IntegerText(-5) == "-5 ".
std::string IntegerText(std::int64_t value);

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_INTEGER_TEXT_H_
