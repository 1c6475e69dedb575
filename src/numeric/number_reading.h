#ifndef ASTAVOLTRIX_NUMERIC_NUMBER_READING_H_
#define ASTAVOLTRIX_NUMERIC_NUMBER_READING_H_

#include <cstddef>
#include <string_view>

#include "numeric/real.h"

namespace numeric {

// Why a text read as no Real: a magnitude beyond the Real range, or a type
// mark the number does not fit. The console reports them as its run-time
// errors 6 Overflow and 13 Type mismatch.
enum class NumberError { kNone, kOverflow, kTypeMismatch };

// What ParseNumber read: the value, or an error with value 0; the position
// after the number and the blanks behind it, and the byte found there (0 at
// the end of the text).
struct ParseResult {
  Real value = 0;
  NumberError error = NumberError::kNone;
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
//   ParseNumber("1E39", 0).error == NumberError::kOverflow
ParseResult ParseNumber(std::string_view text, std::size_t position = 0);

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_NUMBER_READING_H_
