#include "numeric/real_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace numeric {
namespace {

__extension__ using Uint128 = unsigned __int128;

// A power of ten as a binary number: 10^k is limb * 2^-shift, limb[0] lowest.
// For k >= 0 the limbs hold 5^k exactly (shift = -k), at most 142 bits. For
// k < 0 they hold ceil(2^shift / 10^-k), a 128-bit number just above the true
// value; see ScaledDigits for why that is exact enough.
struct ScaledPow10 {
  std::uint64_t limb[3];
  int shift;
};

// A float's magnitude lies in [1.4E-45, 3.5E+38]; taking it to 17 digits
// scales by 10^k with k from 16 - 38 to 16 + 45.
constexpr int kMinScale = -22;
constexpr int kMaxScale = 61;

constexpr ScaledPow10 ExactPow5(int k) {
  ScaledPow10 p{{1, 0, 0}, -k};
  for (int i = 0; i < k; ++i) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : p.limb) {
      Uint128 t = Uint128{limb} * 5 + carry;
      limb = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
  }
  return p;
}

constexpr ScaledPow10 ReciprocalPow10(int j) {
  std::uint64_t pow5 = 1;
  for (int i = 0; i < j; ++i) pow5 *= 5;
  const int pow5_bits = 64 - std::countl_zero(pow5);
  // 2^a / 5^j lies strictly between 2^127 and 2^128, and is never a whole
  // number, so its ceiling fills 128 bits without overflowing them.
  const int a = 127 + pow5_bits;
  Uint128 quotient = 0;
  std::uint64_t remainder = 1;  // Long division of 2^a, one bit at a time.
  for (int i = 0; i < a; ++i) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= pow5) {
      remainder -= pow5;
      quotient |= 1;
    }
  }
  if (remainder != 0) ++quotient;
  return ScaledPow10{
      {static_cast<std::uint64_t>(quotient), static_cast<std::uint64_t>(quotient >> 64), 0}, a + j};
}

constexpr auto kPow10Table = [] {
  std::array<ScaledPow10, kMaxScale - kMinScale + 1> table{};
  for (int k = kMinScale; k <= kMaxScale; ++k) {
    table[k - kMinScale] = k >= 0 ? ExactPow5(k) : ReciprocalPow10(-k);
  }
  return table;
}();

// floor(m * 2^e * 10^k) for a float's significand m (below 2^24), chosen k,
// and a result below 2^61. For k >= 0 the product m * 5^k is exact and only
// shifted, so the floor is exact. For k < 0 the value is a whole number over
// 5^-k (e >= -k there), so a fraction is at least 5^-22 > 2^-52 from the next
// whole number, while the 128-bit reciprocal overshoots by less than
// result * 2^-127 < 2^-66: the floor is again exact.
inline std::uint64_t ScaledDigits(std::uint32_t m, int e, int k) {
  const ScaledPow10& p = kPow10Table[k - kMinScale];
  const Uint128 p0 = Uint128{m} * p.limb[0];
  const Uint128 p1 = Uint128{m} * p.limb[1] + static_cast<std::uint64_t>(p0 >> 64);
  const std::uint64_t limbs[4] = {static_cast<std::uint64_t>(p0), static_cast<std::uint64_t>(p1),
                                  m * p.limb[2] + static_cast<std::uint64_t>(p1 >> 64), 0};
  const int right = p.shift - e;
  if (right <= 0) return limbs[0] << -right;  // A whole number: the product is small.
  const int word = right >> 6;
  const Uint128 window = (Uint128{limbs[word + 1]} << 64) | limbs[word];
  return static_cast<std::uint64_t>(window >> (right & 63));
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void WritePair(char* out, std::uint32_t pair) {
  std::memcpy(out, kDigitPairs + std::size_t{2} * pair, 2);
}

inline char* WriteZeros(char* out, int count) {
  std::memset(out, '0', static_cast<std::size_t>(count));
  return out + count;
}

inline char* WriteDigits(char* out, const char* digits, int count) {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

}  // namespace

std::size_t FormatRealTo(Real value, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  out[0] = negative ? '-' : ' ';

  if (biased_exponent == 0xFF) {
    std::memcpy(out + 1, fraction == 0 ? "Inf" : "NaN", 3);
    if (fraction != 0) out[0] = ' ';
    return 4;
  }
  // The magnitude is m * 2^e.
  std::uint32_t m = fraction;
  int e = -149;
  if (biased_exponent != 0) {
    m |= 1u << 23;
    e = static_cast<int>(biased_exponent) - 150;
  } else if (fraction == 0) {
    out[0] = ' ';  // Negative zero prints as zero.
    out[1] = '0';
    return 2;
  }

  // With the magnitude in [2^b, 2^(b+1)), 10^d <= magnitude < 2 * 10^(d+1)
  // for d = floor(b * log10(2)): scaling by 10^(16-d) gives 17 or 18 digits.
  const int b = (31 - std::countl_zero(m)) + e;
  int d = (b * 78913) >> 18;
  std::uint64_t digits17 = ScaledDigits(m, e, 16 - d);
  if (digits17 >= 100000000000000000u) {
    digits17 /= 10;
    ++d;
  }
  // Now magnitude = digits17.xxx * 10^(d-16). Round to 16 digits on the 17th,
  // then to 7 on the 8th; a carry out of the top gives 10^16 and then 10^7,
  // which the trailing-zero count below turns into the single digit 1.
  const std::uint64_t digits16 = (digits17 + 5) / 10;
  std::uint32_t digits7 = static_cast<std::uint32_t>((digits16 + 500000000) / 1000000000);
  int exponent = d - 6;  // magnitude ~ digits7 * 10^exponent
  if (digits7 == 10000000) {
    digits7 = 1000000;
    ++exponent;
  }

  char digits[7];
  digits[0] = static_cast<char>('0' + digits7 / 1000000);
  const std::uint32_t low6 = digits7 % 1000000;
  WritePair(digits + 1, low6 / 10000);
  WritePair(digits + 3, low6 / 100 % 100);
  WritePair(digits + 5, low6 % 100);
  int n = 7;
  while (digits[n - 1] == '0') --n;  // digits[0] is never '0'.
  exponent += 7 - n;

  char* p = out + 1;
  const int point = n + exponent;  // Digits before the decimal point.
  if (exponent >= -7 && exponent <= 7 && point <= 7) {
    if (point >= n) {
      p = WriteDigits(p, digits, n);
      p = WriteZeros(p, point - n);
    } else if (point > 0) {
      p = WriteDigits(p, digits, point);
      *p++ = '.';
      p = WriteDigits(p, digits + point, n - point);
    } else {
      *p++ = '.';
      p = WriteZeros(p, -point);
      p = WriteDigits(p, digits, n);
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      p = WriteDigits(p, digits + 1, n - 1);
    }
    const int shown_exponent = exponent + n - 1;  // Within -45..38.
    *p++ = 'E';
    *p++ = shown_exponent < 0 ? '-' : '+';
    WritePair(p, static_cast<std::uint32_t>(shown_exponent < 0 ? -shown_exponent : shown_exponent));
    p += 2;
  }
  return static_cast<std::size_t>(p - out);
}

std::string FormatReal(Real value) {
  char text[kMaxRealTextLength];
  return std::string(text, FormatRealTo(value, text));
}

std::string PrintRealText(Real value) {
  char text[kMaxRealTextLength + 1];
  const std::size_t length = FormatRealTo(value, text);
  text[length] = ' ';
  return std::string(text, length + 1);
}

}  // namespace numeric
