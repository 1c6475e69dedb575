#ifndef ASTAVOLTRIX_CONSOLE_NUMBER_READING_H_
#define ASTAVOLTRIX_CONSOLE_NUMBER_READING_H_

#include <cstddef>
#include <string_view>

#include "console/basic_types.h"
#include "errors/error_code.h"

namespace console {

// What ParseNumber read: the value, or an error (6 Overflow, 13 Type mismatch)
// with value 0; the position after the number and the blanks behind it, and
// the byte found there (0 at the end of the text).
struct ParseResult {
  Real value = 0;
  errors::ErrorCode error = errors::kNoError;
  std::size_t next_position = 0;
  unsigned char next_character = 0;
};

// Reads one number from text at position: blanks skipped, a decimal number
// (blanks inside ignored, exponent E or D) or a based one (&H, &O, &), an
// optional type mark (! # % &), the blanks behind it. Pure: no output, no
// global state, never raises.
//   ParseNumber("1 2.5", 0).value == 12.5f
//   ParseNumber("&HFFFF", 0).value == -1
//   ParseNumber("4,7", 0) reads 4 and reports ',' at position 1
//   ParseNumber("1E39", 0).error == errors::kOverflow
ParseResult ParseNumber(std::string_view text, std::size_t position = 0);

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_NUMBER_READING_H_
