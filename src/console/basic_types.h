#ifndef ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_
#define ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_

#include <string>

#include "numeric/real.h"

namespace console {

using numeric::Real;
// The text one key read yields: empty, one byte, or NUL and the scan code.
using KeyText = std::string;

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_BASIC_TYPES_H_
