#include "numeric/number_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../../tests/reference/exact_decimal.h"

namespace numeric {
namespace {

constexpr NumberError kNoError = NumberError::kNone;
constexpr NumberError kOverflow = NumberError::kOverflow;
constexpr NumberError kTypeMismatch = NumberError::kTypeMismatch;

std::string Show(std::string_view text) {
  std::string shown = "\"";
  for (char c : text) {
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

struct Case {
  std::string_view text;
  float value;
  NumberError error;
  std::size_t next_position;
  char next_character;
  std::size_t position = 0;
};

constexpr float kSmallestSubnormal = 1.40129846e-45f;  // 2^-149

const Case kCases[] = {
    // Blanks inside a decimal number are ignored; before and behind it skipped.
    {"1 2 3", 123, kNoError, 5, 0},
    {"- 3", -3, kNoError, 3, 0},
    {"1 E 3", 1000, kNoError, 5, 0},
    {"1 2.5", 12.5f, kNoError, 5, 0},
    {" \t\n12  ", 12, kNoError, 7, 0},
    {"1\t2\n3\r4", 1234, kNoError, 7, 0},
    {"\r12", 12, kNoError, 3, 0},
    {"1\r", 1, kNoError, 2, 0},
    {"R1 = 4.7 ", 4.7f, kNoError, 9, 0, 5},
    // Exponent letters and the marks that change nothing.
    {"1e3", 1000, kNoError, 3, 0},
    {"1E+3", 1000, kNoError, 4, 0},
    {"1d3", 1000, kNoError, 3, 0},
    {"1D-3", 0.001f, kNoError, 4, 0},
    {"1000!", 1000, kNoError, 5, 0},
    {"1.5#", 1.5f, kNoError, 4, 0},
    {"1.5 # ", 1.5f, kNoError, 6, 0},
    {"12!\r", 12, kNoError, 3, '\r'},  // behind a mark a carriage return stays
    {"1E", 1, kNoError, 2, 0},
    {"1E-", 1, kNoError, 3, 0},
    {".5", 0.5f, kNoError, 2, 0},
    {"5.", 5, kNoError, 2, 0},
    {"000.000125", 0.000125f, kNoError, 10, 0},
    // No mantissa digit: 0, whatever sign and exponent.
    {"", 0, kNoError, 0, 0},
    {"   ", 0, kNoError, 3, 0},
    {"-", 0, kNoError, 1, 0},
    {".", 0, kNoError, 1, 0},
    {"E5", 0, kNoError, 2, 0},
    {"-0", 0, kNoError, 2, 0},
    {"0E99999", 0, kNoError, 7, 0},
    // What ends a number is reported.
    {"4,7", 4, kNoError, 1, ','},
    {"4 ,7", 4, kNoError, 2, ','},
    {"A", 0, kNoError, 0, 'A'},
    {",", 0, kNoError, 0, ','},
    {"1.2.3", 1.2f, kNoError, 3, '.'},
    {"--3", 0, kNoError, 1, '-'},
    {"12 DEF", 12, kNoError, 4, 'E'},
    {"12", 0, kNoError, 2, 0, 5},  // a position past the end is the end
    // Both ends of the float range.
    {"1E39", 0, kOverflow, 4, 0},
    {"1E400", 0, kOverflow, 5, 0},
    {"-1E39", 0, kOverflow, 5, 0},
    {"1E32768", 0, kOverflow, 7, 0},  // the exponent stops growing at 32767
    {"1E-50", 0, kNoError, 5, 0},
    {"-1E-50", 0, kNoError, 6, 0},
    {"1E-99999", 0, kNoError, 8, 0},
    {"3.40282347E38", FLT_MAX, kNoError, 13, 0},
    {"3.4028235677973362E38", FLT_MAX, kNoError, 21, 0},
    // Within half a double unit of the midpoint above the largest float: the
    // double is that midpoint, which rounds on to even, past the range.
    {"3.4028235677973366E38", 0, kOverflow, 21, 0},
    {"1.4E-45", kSmallestSubnormal, kNoError, 7, 0},
    {"7.1E-46", kSmallestSubnormal, kNoError, 7, 0},
    {"7E-46", 0, kNoError, 5, 0},
    {"1.17549435E-38", FLT_MIN, kNoError, 14, 0},
    // Digits beyond the 18th count for the magnitude.
    {"1000000000000000000000000000000000000000", 0, kOverflow, 40, 0},
    {"100000000000000000000000000000000000000", 1e38f, kNoError, 39, 0},
    // Integer marks.
    {"12%", 12, kNoError, 3, 0},
    {"12 %", 12, kNoError, 4, 0},
    {"32767%", 32767, kNoError, 6, 0},
    {"-32768%", -32768, kNoError, 7, 0},
    {"32768%", 0, kTypeMismatch, 6, 0},
    {"40000%", 0, kTypeMismatch, 6, 0},
    {"1.5%", 0, kTypeMismatch, 4, 0},
    {"1.%", 0, kTypeMismatch, 3, 0},
    {"1E3%", 0, kTypeMismatch, 4, 0},
    {"1E39%", 0, kTypeMismatch, 5, 0},  // the form is checked before the range
    {"2147483647&", 2147483648.0f, kNoError, 11, 0},
    {"-2147483648&", -2147483648.0f, kNoError, 12, 0},
    {"2147483648&", 0, kTypeMismatch, 11, 0},
    {"1.0&", 0, kTypeMismatch, 4, 0},
    {"12&H5", 12, kNoError, 3, 'H'},  // behind a decimal number '&' is a mark
    // Based numbers: 16 bits read as a signed 16-bit integer unless marked '&'.
    {"&H1F", 31, kNoError, 4, 0},
    {"&h1f", 31, kNoError, 4, 0},
    {"&o17", 15, kNoError, 4, 0},
    {"&17", 15, kNoError, 3, 0},
    {"&HFFFF", -1, kNoError, 6, 0},
    {"&H8000", -32768, kNoError, 6, 0},
    {"&HFFFF&", 65535, kNoError, 7, 0},
    {"&H10000", 65536, kNoError, 7, 0},
    {"&HFFFFFFFF", -1, kNoError, 10, 0},
    {"&H7FFFFFFF", 2147483648.0f, kNoError, 10, 0},
    {"&H-1", -1, kNoError, 4, 0},
    {"&H-8000", -32768, kNoError, 7, 0},
    {"&-17", -15, kNoError, 4, 0},
    {"&H+1F", 31, kNoError, 5, 0},
    {"&H000000001F", 31, kNoError, 12, 0},
    {"&H", 0, kNoError, 2, 0},
    {"&", 0, kNoError, 1, 0},
    {"&O", 0, kNoError, 2, 0},
    {"&9", 0, kNoError, 1, '9'},
    {"&O78", 7, kNoError, 3, '8'},
    {"&H1G", 1, kNoError, 3, 'G'},
    {"&H 1", 0, kNoError, 3, '1'},       // no blanks inside
    {"&HFFFF %", -1, kNoError, 7, '%'},  // a mark stands directly behind
    {"&H1F!", 31, kNoError, 5, 0},
    {"&H7FFF%", 32767, kNoError, 7, 0},
    {"&HFFFF%", -1, kNoError, 7, 0},
    {"&H10000%", 0, kTypeMismatch, 8, 0},
    // '%' takes the value, not the bits: these are 16-bit integers whatever
    // their 32 bits.
    {"&H-1%", -1, kNoError, 5, 0},
    {"&H-8000%", -32768, kNoError, 8, 0},
    {"&H-7FFF%", -32767, kNoError, 8, 0},
    {"&HFFFFFFFF%", -1, kNoError, 11, 0},
    {"&HFFFF8000%", -32768, kNoError, 11, 0},
    {"&O37777777777%", -1, kNoError, 14, 0},
    {"&37777700000%", -32768, kNoError, 13, 0},
    {"&h-1% x", -1, kNoError, 6, 'x'},
    // One beyond either end of 16 bits, and the 16 bits negated.
    {"&HFFFF7FFF%", 0, kTypeMismatch, 11, 0},
    {"&H-8001%", 0, kTypeMismatch, 8, 0},
    {"&H-FFFF%", 0, kTypeMismatch, 8, 0},
    {"&H-10000%", 0, kTypeMismatch, 9, 0},
    {"&H7FFFFFFF%", 0, kTypeMismatch, 11, 0},
    // '&' reads 32 bits as ever.
    {"&H8000&", 32768, kNoError, 7, 0},
    {"&H-1&", -1, kNoError, 5, 0},
    {"&HFFFF8000&", -32768, kNoError, 11, 0},
    // The digit that overflows 32 bits ends the number and is consumed.
    {"&H123456789A", 0, kOverflow, 11, 'A'},
    {"&O377777777770", 0, kOverflow, 14, 0},
    {"&O37777777777", -1, kNoError, 13, 0},
};

TEST(ParseNumberTest, Cases) {
  for (const Case& c : kCases) {
    const ParseResult result = ParseNumber(c.text, c.position);
    const std::string label = Show(c.text);
    EXPECT_EQ(result.value, c.value) << label;
    if (result.value == 0) {
      EXPECT_FALSE(std::signbit(result.value)) << label << ": minus zero";
    }
    EXPECT_EQ(result.error, c.error) << label;
    EXPECT_EQ(result.next_position, c.next_position) << label;
    EXPECT_EQ(result.next_character, static_cast<unsigned char>(c.next_character)) << label;
  }
}

TEST(ParseNumberTest, HeaderExamples) {
  EXPECT_EQ(ParseNumber("1 2.5", 0).value, 12.5f);
  EXPECT_EQ(ParseNumber("&HFFFF", 0).value, -1);
  const ParseResult comma = ParseNumber("4,7", 0);
  EXPECT_EQ(comma.value, 4);
  EXPECT_EQ(comma.next_position, 1u);
  EXPECT_EQ(comma.next_character, ',');
  EXPECT_EQ(ParseNumber("1E39", 0).error, NumberError::kOverflow);
}

// 2^60 + 3 × 2^36 is the midpoint between the floats 2^60 + 2^37 and
// 2^60 + 2^38, and it ties to the upper one; 128 below it lies the midpoint
// between it and the double beneath. This text is above that, so correctly
// rounded it gives the upper float; its first 18 digits (...7705, then
// zeros) lie below it and give the lower one. Rounded to 18 digits
// (...7706) it would be the upper one again.
TEST(ParseNumberTest, DigitsBeyondTheEighteenthAreDroppedNotRounded) {
  const std::string text = "1152921710765277056.123456";
  const std::string first_eighteen = "1152921710765277050.000000";
  constexpr float kLower = 1152921642045800448.0f;  // 2^60 + 2^37
  constexpr float kUpper = 1152921779484753920.0f;  // 2^60 + 2^38
  ASSERT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), kUpper);
  EXPECT_EQ(ParseNumber(text).value, kLower);
  EXPECT_EQ(ParseNumber(first_eighteen).value, kLower);
  EXPECT_EQ(ParseNumber("1152921710765277060").value, kUpper);
}

// Random decimal texts: 1 to 25 digits, leading zeros, points, signs, both
// exponent letters, magnitudes at the ends of the float and double ranges,
// blanks of all four kinds inside, marks and trailing text now and then.
class TextMaker {
 public:
  explicit TextMaker(std::uint64_t seed) : random_(seed) {}

  std::string Decimal() {
    std::string text;
    if (Chance(30)) text += Chance(50) ? "-" : "+";
    const int digit_count = Between(1, 25);
    std::string digits;
    for (int i = 0; i < digit_count; ++i) digits += static_cast<char>('0' + Between(0, 9));
    if (Chance(20)) digits.insert(0, std::string(Between(1, 4), '0'));
    int point = -1;
    if (Chance(60)) point = Between(0, static_cast<int>(digits.size()));
    const int before = point < 0 ? static_cast<int>(digits.size()) : point;
    text += point < 0 ? digits : digits.substr(0, point) + "." + digits.substr(point);
    if (Chance(80)) {
      static constexpr int kTargets[] = {38,  39,  -38, -39,  -45,  -46,
                                         -44, 308, 309, -308, -324, -325};
      const int target =
          Chance(70) ? kTargets[Between(0, std::size(kTargets) - 1)] : Between(-60, 60);
      const int exponent = target - before + Between(-2, 2);
      text += "EeDd"[Between(0, 3)];
      if (exponent < 0) {
        text += "-" + std::to_string(-exponent);
      } else {
        text += (Chance(50) ? "+" : "") + std::to_string(exponent);
      }
    }
    if (Chance(5)) text += "!#%&"[Between(0, 3)];
    if (Chance(5)) text += ",X"[Between(0, 1)];
    return WithBlanks(text);
  }

  // Within a few units of the 17th digit of a midpoint between two floats,
  // where rounding twice and the dropped digits decide the result.
  std::string NearFloatMidpoint() {
    float lower;
    do {
      lower = std::bit_cast<float>(static_cast<std::uint32_t>(random_()) & 0x7FFFFFFF);
    } while (!std::isfinite(lower) || lower == FLT_MAX);
    const double midpoint = (double{lower} + std::nextafter(lower, INFINITY)) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", Between(15, 24), midpoint);
    std::string digits = text;
    const std::size_t e = digits.find('e');
    // Nudge the last digit.
    char& last = digits[e - 1];
    last = static_cast<char>('0' + std::clamp(last - '0' + Between(-1, 1), 0, 9));
    return digits;
  }

 private:
  bool Chance(int percent) { return Between(0, 99) < percent; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string WithBlanks(const std::string& text) {
    if (!Chance(30)) return text;
    std::string spaced;
    for (char c : text) {
      if (Chance(10)) spaced += " \t\n\r"[Between(0, 3)];
      spaced += c;
    }
    return spaced;
  }

  std::mt19937_64 random_;
};

void ExpectAgreesWithReference(const std::string& text) {
  const ParseResult got = ParseNumber(text);
  const std::optional<reference::Reading> expected = reference::ReadDecimal(text, 0);
  ASSERT_TRUE(expected.has_value()) << Show(text);
  ASSERT_EQ(got.error, expected->error) << Show(text);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(expected->value))
      << Show(text) << ": " << got.value << " vs " << expected->value;
  ASSERT_EQ(got.next_position, expected->next_position) << Show(text);
}

TEST(ParseNumberTest, RandomDecimalTextsAgreeWithExactArithmetic) {
  TextMaker maker(1);
  for (int i = 0; i < 40000; ++i) ExpectAgreesWithReference(maker.Decimal());
}

TEST(ParseNumberTest, TextsNearFloatMidpointsAgreeWithExactArithmetic) {
  TextMaker maker(2);
  for (int i = 0; i < 40000; ++i) ExpectAgreesWithReference(maker.NearFloatMidpoint());
}

}  // namespace
}  // namespace numeric
