#ifndef ASTAVOLTRIX_TESTS_REFERENCE_EXACT_DECIMAL_H_
#define ASTAVOLTRIX_TESTS_REFERENCE_EXACT_DECIMAL_H_

// An independent reading of decimal number texts for the tests and the
// fuzzer: the form is recognised by a regular expression, the powers of ten
// come from big-integer arithmetic, and every rounding (to a 64-bit
// significand after each product, to double, to float) is done on integers,
// never by the floating-point unit. Slow and plain on purpose.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/number_reading.h"

namespace reference {

__extension__ typedef unsigned __int128 Uint128;

// An unsigned big integer, little-endian 32-bit limbs.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint32_t value = 0) {
    if (value != 0) limbs_.push_back(value);
  }

  static BigUnsigned PowerOfTen(int n) {
    BigUnsigned result(1);
    for (int i = 0; i < n; ++i) result.MultiplyBy(10);
    return result;
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // this = this × 2 + bit
  void ShiftInBit(bool bit) {
    std::uint32_t carry = bit ? 1 : 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t out = limb >> 31;
      limb = (limb << 1) | carry;
      carry = out;
    }
    if (carry != 0) limbs_.push_back(carry);
  }

  bool IsAtLeast(const BigUnsigned& other) const {
    if (limbs_.size() != other.limbs_.size()) return limbs_.size() > other.limbs_.size();
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
    }
    return true;
  }

  // Expects this >= other.
  void Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  int BitLength() const {
    if (limbs_.empty()) return 0;
    int length = 32 * static_cast<int>(limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++length;
    return length;
  }

  bool Bit(int index) const {
    const std::size_t limb = static_cast<std::size_t>(index) / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }

  bool IsZero() const { return limbs_.empty(); }

 private:
  std::vector<std::uint32_t> limbs_;
};

// significand × 2^exponent, the significand's top bit set (or 0 for zero).
struct Binary64 {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// value × 2^exponent, with sticky set when nonzero bits were already lost
// below value, rounded to a 64-bit significand, to nearest, ties to even.
inline Binary64 RoundTo64Bits(Uint128 value, int exponent, bool sticky) {
  if (value == 0) return {};
  int length = 0;
  for (Uint128 v = value; v != 0; v >>= 1) ++length;
  if (length <= 64) {
    return {static_cast<std::uint64_t>(value << (64 - length)), exponent - (64 - length)};
  }
  const int dropped = length - 64;
  Uint128 kept = value >> dropped;
  const Uint128 rest = value & ((Uint128{1} << dropped) - 1);
  const Uint128 half = Uint128{1} << (dropped - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  exponent += dropped;
  if (kept >> 64 != 0) {
    kept >>= 1;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(kept), exponent};
}

// 10^n, or 10^-n, as the nearest value with a 64-bit significand.
inline Binary64 NearestPowerOfTen(int n, bool reciprocal) {
  const BigUnsigned power = BigUnsigned::PowerOfTen(n);
  const int length = power.BitLength();
  if (!reciprocal) {
    // The top 66 bits, and whether anything below them is set.
    Uint128 top = 0;
    bool sticky = false;
    const int lowest = std::max(length - 66, 0);
    for (int i = length - 1; i >= lowest; --i) top = (top << 1) | (power.Bit(i) ? 1 : 0);
    for (int i = 0; i < lowest; ++i) sticky = sticky || power.Bit(i);
    return RoundTo64Bits(top, lowest, sticky);
  }
  // floor(2^k / 10^n) with 66 or 67 bits, by long division one bit at a time.
  const int k = length + 65;
  BigUnsigned remainder;
  Uint128 quotient = 0;
  for (int i = k; i >= 0; --i) {
    remainder.ShiftInBit(i == k);
    const bool bit = remainder.IsAtLeast(power);
    if (bit) remainder.Subtract(power);
    quotient = (quotient << 1) | (bit ? 1 : 0);
  }
  return RoundTo64Bits(quotient, -k, !remainder.IsZero());
}

// The factor tables, made once: [reciprocal][place][digit].
struct PowerTables {
  Binary64 factor[2][3][8];
};

inline const PowerTables& Tables() {
  static const PowerTables tables = [] {
    PowerTables made{};
    for (int reciprocal = 0; reciprocal < 2; ++reciprocal) {
      for (int place = 0, weight = 1; place < 3; ++place, weight *= 8) {
        for (int digit = 1; digit < 8; ++digit) {
          made.factor[reciprocal][place][digit] = NearestPowerOfTen(digit * weight, reciprocal);
        }
      }
    }
    return made;
  }();
  return tables;
}

// significand × 2^exponent rounded to a binary format with precision bits
// and normal exponents from min_exponent to max_exponent (the value's leading
// bit weighing 2^e): to nearest, ties to even, subnormals below, +infinity
// from the overflow threshold on.
inline double RoundToFormat(std::uint64_t significand, int exponent, int precision,
                            int min_exponent, int max_exponent) {
  if (significand == 0) return 0;
  int length = 0;
  for (std::uint64_t v = significand; v != 0; v >>= 1) ++length;
  const int leading = exponent + length - 1;
  const int unit = std::max(leading, min_exponent) - (precision - 1);  // weight of the last place
  Uint128 kept;
  if (unit <= exponent) {
    kept = Uint128{significand} << (exponent - unit);
  } else {
    const int dropped = unit - exponent;
    if (dropped > 66) return 0;
    const Uint128 wide = significand;
    kept = wide >> dropped;
    const Uint128 rest = wide & ((Uint128{1} << dropped) - 1);
    const Uint128 half = Uint128{1} << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  // kept × 2^unit; a carry out of the top place may have made it 2^(max + 1).
  int kept_length = 0;
  for (Uint128 v = kept; v != 0; v >>= 1) ++kept_length;
  if (kept != 0 && unit + kept_length - 1 > max_exponent) return HUGE_VAL;
  return std::ldexp(static_cast<double>(kept), unit);
}

// 18-digit integer × 10^power, as number reading computes it: extended
// products, then double. +infinity beyond the double range.
inline double ScaleExactly(std::uint64_t integer, int power) {
  if (integer == 0) return 0;
  const PowerTables& tables = Tables();
  Binary64 value = RoundTo64Bits(integer, 0, false);
  const int reciprocal = power < 0 ? 1 : 0;
  int magnitude = power < 0 ? -power : power;
  for (int place = 0; place < 3; ++place, magnitude /= 8) {
    const int digit = magnitude % 8;
    if (digit == 0) continue;
    const Binary64& factor = tables.factor[reciprocal][place][digit];
    value = RoundTo64Bits(Uint128{value.significand} * factor.significand,
                          value.exponent + factor.exponent, false);
  }
  return RoundToFormat(value.significand, value.exponent, 53, -1022, 1023);
}

// A double rounded to float, on integers.
inline float RoundToFloat(double value) {
  if (value == 0 || std::isinf(value)) return static_cast<float>(value);
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const double rounded = RoundToFormat(significand, exponent - 53, 24, -126, 127);
  return static_cast<float>(std::signbit(value) ? -rounded : rounded);  // exact
}

struct Reading {
  float value = 0;
  numeric::NumberError error = numeric::NumberError::kNone;
  std::size_t next_position = 0;
};

inline bool IsOuterBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool IsInnerBlank(char c) { return IsOuterBlank(c) || c == '\r'; }

// Reads a decimal number at position; nullopt when the text holds a based
// number there (a '&' after the leading blanks).
inline std::optional<Reading> ReadDecimal(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  while (position < text.size() && IsOuterBlank(text[position])) ++position;
  if (position < text.size() && text[position] == '&') return std::nullopt;

  // The rest of the text without the blanks a decimal number ignores, and
  // where each remaining byte stood.
  std::string compact;
  std::vector<std::size_t> origin;
  for (std::size_t i = position; i < text.size(); ++i) {
    if (IsInnerBlank(text[i])) continue;
    compact.push_back(text[i]);
    origin.push_back(i);
  }
  origin.push_back(text.size());
  static const std::regex kForm(
      "([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:([EeDd])([+-]?)([0-9]*))?([!#%&]?)");
  std::smatch match;
  std::regex_search(compact, match, kForm, std::regex_constants::match_continuous);
  const std::size_t length = static_cast<std::size_t>(match.length(0));
  const bool has_point = match[3].matched;
  const bool has_exponent = match[4].matched;
  const std::string mark = match[7].str();

  Reading reading;
  std::size_t next = length == 0 ? position : origin[length - 1] + 1;
  // Without a mark the blanks behind the last character were part of the
  // number; after one only the outer blanks follow.
  while (next < text.size() &&
         (mark.empty() ? IsInnerBlank(text[next]) : IsOuterBlank(text[next]))) {
    ++next;
  }
  while (next < text.size() && IsOuterBlank(text[next])) ++next;
  reading.next_position = next;

  const bool negative = match[1].str() == "-";
  const std::string before = match[2].str();
  const std::string after = match[3].str();

  if (mark == "%" || mark == "&") {
    const std::string whole = before.substr(std::min(before.find_first_not_of('0'), before.size()));
    const std::string limit =
        mark == "%" ? (negative ? "32768" : "32767") : (negative ? "2147483648" : "2147483647");
    const bool in_range =
        whole.size() < limit.size() || (whole.size() == limit.size() && whole <= limit);
    if (has_point || has_exponent || !in_range) {
      reading.error = numeric::NumberError::kTypeMismatch;
      return reading;
    }
  }

  // The mantissa: significant digits, the count of those before the point,
  // the zeros between the point and the first significant digit.
  const std::string all_digits = before + after;
  const std::size_t first = all_digits.find_first_not_of('0');
  if (first == std::string::npos) return reading;  // zero, whatever the exponent
  const std::string significant = all_digits.substr(first);
  const long long before_point =
      first < before.size() ? static_cast<long long>(before.size() - first) : 0;
  const long long zeros_after =
      first < before.size() ? 0 : static_cast<long long>(first - before.size());
  std::string eighteen = significant.substr(0, 18);
  eighteen.resize(18, '0');
  const std::uint64_t integer = std::stoull(eighteen);

  long long exponent = 0;
  for (char digit : match[6].str()) exponent = std::min(exponent * 10 + (digit - '0'), 32767LL);
  if (match[5].str() == "-") exponent = -exponent;
  const long long power = std::clamp(exponent + before_point - zeros_after - 18, -346LL, 314LL);

  const double magnitude = ScaleExactly(integer, static_cast<int>(power));
  if (std::isinf(magnitude)) {
    reading.error = numeric::NumberError::kOverflow;
    return reading;
  }
  const float rounded = RoundToFloat(magnitude);
  if (std::isinf(rounded)) {
    reading.error = numeric::NumberError::kOverflow;
    return reading;
  }
  reading.value = negative && rounded != 0 ? -rounded : rounded;
  return reading;
}

}  // namespace reference

#endif  // ASTAVOLTRIX_TESTS_REFERENCE_EXACT_DECIMAL_H_
