// Number reading on arbitrary bytes: it must not crash, must stay within the
// text, and a decimal number must read exactly as the exact-arithmetic
// reference reads it. The first byte picks the start position.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "../tests/reference/exact_decimal.h"
#include "numeric/number_reading.h"

namespace {

using numeric::NumberError;

// Aborting makes the fuzzer keep the input as a crash; the message on stderr names the broken
// rule.
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "parse_number_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Gives 0 to 7, which may lie past the end: a lone byte 7 means position 7 in an empty text.
  const std::size_t position = data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const numeric::ParseResult result = numeric::ParseNumber(text, position);
  Check(result.next_position <= text.size(), "next position past the end");
  // A start past the end counts as the end: position 7 in a text of two bytes must give 2.
  Check(result.next_position >= std::min(position, text.size()), "next position before the start");
  // The cast keeps a byte such as 0xE9 at 233, where a signed char would give -23; past the last
  // byte the character must be 0.
  Check(result.next_character == (result.next_position < text.size()
                                      ? static_cast<unsigned char>(text[result.next_position])
                                      : 0),
        "next character is not the byte at the next position");
  Check(std::isfinite(result.value), "value not finite");
  // Minus zero compares equal to 0, so the sign bit has to be tested as well.
  Check(!(result.value == 0 && std::signbit(result.value)), "minus zero");
  Check(result.error == NumberError::kNone || result.value == 0, "a value with an error");
  Check(result.error == NumberError::kNone || result.error == NumberError::kOverflow ||
            result.error == NumberError::kTypeMismatch,
        "an unexpected error");

  // Holds no value when the reference does not read the text as decimal; the looser checks in the
  // else branch then apply.
  const std::optional<reference::Reading> expected = reference::ReadDecimal(text, position);
  if (expected.has_value()) {
    Check(result.error == expected->error, "error differs from the reference");
    // Compares the bits, since == would overlook a difference in the sign of zero.
    Check(std::memcmp(&result.value, &expected->value, sizeof(float)) == 0,
          "value differs from the reference");
    Check(result.next_position == expected->next_position,
          "next position differs from the reference");
  } else {
    // A based number: a whole number within the 32-bit range.
    Check(result.value == std::trunc(result.value), "based number not whole");
    // The bound is inclusive because 4294967295 has no float of its own and rounds up to
    // 4294967296.
    Check(std::fabs(result.value) <= 4294967296.0f, "based number beyond 32 bits");
    Check(result.error != NumberError::kOverflow || result.next_position > position,
          "overflow without a digit consumed");
  }

  return 0;
}
