#include "numeric/number_reading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/number_reading_internal.h"
#include "numeric/power_of_ten_scaling.h"

namespace numeric {
namespace {

// The working integer of a decimal number holds this many digits; further
// ones only count for the magnitude.
constexpr int kSignificantDigits = 18;
// The exponent part's digits stop growing here.
constexpr int kLargestExponentPart = 32767;
// Powers of ten beyond these leave the double range whatever the digits.
constexpr int kSmallestPower = -346;
constexpr int kLargestPower = 314;
// Digit counts are only needed up to far past the power limits; the cap keeps
// the sums clear of int overflow on absurdly long texts.
constexpr int kCountCap = 1 << 20;

// Before and behind a number.
bool IsOuterBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Inside a decimal number a carriage return is ignored too.
bool IsInnerBlank(char c) { return IsOuterBlank(c) || c == '\r'; }
bool IsTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of base, or -1.
int DigitValue(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// A reader over the text that never runs past its end: the byte at the end
// reads as 0, which is none of the characters the forms look for.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t position)
      : text_(text), position_(std::min(position, text.size())) {}

  char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
  void Advance() { ++position_; }
  std::size_t position() const { return position_; }

  void SkipOuterBlanks() {
    while (IsOuterBlank(Peek())) Advance();
  }
  void SkipInnerBlanks() {
    while (IsInnerBlank(Peek())) Advance();
  }
  // Peek after the blanks a decimal number ignores.
  char PeekInside() {
    SkipInnerBlanks();
    return Peek();
  }

 private:
  std::string_view text_;
  std::size_t position_;
};

struct Reading {
  Real value = 0;
  NumberError error = NumberError::kNone;
};

Reading Fail(NumberError error) { return {0, error}; }

// The double has its sign already. Rounding to float happens once, to
// nearest; what rounds past the largest float is an overflow, what falls
// below the smallest subnormal is 0.
Reading FromDouble(double value) {
  if (std::isinf(value)) return Fail(NumberError::kOverflow);
  const Real rounded = static_cast<Real>(value);
  if (std::isinf(rounded)) return Fail(NumberError::kOverflow);
  return {rounded == 0 ? Real{0} : rounded, NumberError::kNone};
}

Reading ReadDecimal(Cursor& cursor, PowerOfTenScaler scale) {
  bool negative = false;
  char c = cursor.PeekInside();
  if (c == '+' || c == '-') {
    negative = c == '-';
    cursor.Advance();
  }

  std::uint64_t digits = 0;  // the first kSignificantDigits significant ones
  int significant_count = 0;
  int significant_before_point = 0;
  int zeros_after_point = 0;  // between the point and the first significant digit
  // The whole value while the number is digits only, for the type marks;
  // anything beyond the 32-bit range is as good as any other.
  std::uint64_t whole_value = 0;
  constexpr std::uint64_t kWholeValueCap = std::uint64_t{1} << 40;
  bool seen_point = false;
  for (c = cursor.PeekInside();; c = cursor.PeekInside()) {
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (IsDecimalDigit(c)) {
      const int digit = c - '0';
      if (!seen_point) whole_value = std::min(whole_value * 10 + digit, kWholeValueCap);
      if (significant_count == 0 && digit == 0) {
        if (seen_point) zeros_after_point = std::min(zeros_after_point + 1, kCountCap);
      } else {
        if (significant_count < kSignificantDigits) digits = digits * 10 + digit;
        significant_count = std::min(significant_count + 1, kCountCap);
        if (!seen_point) significant_before_point = significant_count;
      }
    } else {
      break;
    }
    cursor.Advance();
  }
  for (int i = std::min(significant_count, kSignificantDigits); i < kSignificantDigits; ++i) {
    digits *= 10;
  }

  bool has_exponent = false;
  int exponent = 0;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    has_exponent = true;
    cursor.Advance();
    bool exponent_negative = false;
    c = cursor.PeekInside();
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      cursor.Advance();
    }
    for (c = cursor.PeekInside(); IsDecimalDigit(c); c = cursor.PeekInside()) {
      exponent = std::min(exponent * 10 + (c - '0'), kLargestExponentPart);
      cursor.Advance();
    }
    if (exponent_negative) exponent = -exponent;
  }

  char mark = '\0';
  if (IsTypeMark(c)) {
    mark = c;
    cursor.Advance();
  }
  if (mark == '%' || mark == '&') {
    // Only a whole number written as digits qualifies, within the range of
    // the integer type the mark names.
    const std::uint64_t limit = mark == '%' ? 32767 : 2147483647;
    if (seen_point || has_exponent || whole_value > limit + (negative ? 1 : 0)) {
      return Fail(NumberError::kTypeMismatch);
    }
  }

  if (digits == 0) return {0, NumberError::kNone};
  const int power =
      std::clamp(exponent + significant_before_point - zeros_after_point - kSignificantDigits,
                 kSmallestPower, kLargestPower);
  const double magnitude = scale(digits, power);
  return FromDouble(negative ? -magnitude : magnitude);
}

Reading ReadBased(Cursor& cursor) {
  cursor.Advance();  // the '&'
  unsigned base = 8;
  const char prefix = cursor.Peek();
  if (prefix == 'H' || prefix == 'h') {
    base = 16;
    cursor.Advance();
  } else if (prefix == 'O' || prefix == 'o') {
    cursor.Advance();
  }
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    cursor.Advance();
  }
  std::uint32_t bits = 0;
  for (int digit = DigitValue(cursor.Peek(), base); digit >= 0;
       digit = DigitValue(cursor.Peek(), base)) {
    cursor.Advance();
    const std::uint64_t grown = std::uint64_t{bits} * base + static_cast<unsigned>(digit);
    // The digit that does not fit ends the number; what follows it is left
    // to the caller as the next character.
    if (grown > UINT32_MAX) return Fail(NumberError::kOverflow);
    bits = static_cast<std::uint32_t>(grown);
  }
  char mark = '\0';
  if (IsTypeMark(cursor.Peek())) {
    mark = cursor.Peek();
    cursor.Advance();
  }
  if (negative) bits = ~bits + 1;
  const bool fits_16_bits = (bits >> 16) == 0;
  // Sixteen bits read as a 16-bit integer unless the mark asks for 32.
  const std::int32_t value = fits_16_bits && mark != '&' ? static_cast<std::int16_t>(bits)
                                                         : static_cast<std::int32_t>(bits);
  // '%' asks whether the value is a 16-bit integer, not its bits: &HFFFFFFFF
  // and &H-1 are -1 as surely as &HFFFF is.
  if (mark == '%' && (value < INT16_MIN || value > INT16_MAX)) {
    return Fail(NumberError::kTypeMismatch);
  }
  return {static_cast<Real>(value), NumberError::kNone};
}

}  // namespace

ParseResult ParseNumberWith(std::string_view text, std::size_t position, PowerOfTenScaler scale) {
  Cursor cursor(text, position);
  cursor.SkipOuterBlanks();
  const Reading reading = cursor.Peek() == '&' ? ReadBased(cursor) : ReadDecimal(cursor, scale);
  cursor.SkipOuterBlanks();
  ParseResult result;
  result.value = reading.value;
  result.error = reading.error;
  result.next_position = cursor.position();
  result.next_character = static_cast<unsigned char>(cursor.Peek());
  return result;
}

ParseResult ParseNumber(std::string_view text, std::size_t position) {
  return ParseNumberWith(text, position, ScaleByPowerOfTen);
}

}  // namespace numeric
