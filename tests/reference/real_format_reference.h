#ifndef ASTAVOLTRIX_TESTS_REFERENCE_REAL_FORMAT_REFERENCE_H_
#define ASTAVOLTRIX_TESTS_REFERENCE_REAL_FORMAT_REFERENCE_H_

// A second, deliberately plain way to the text of a Real, for the tests to
// hold FormatReal against: the C library's correctly rounded 16 digits of the
// widened value, then the 7-digit rounding and the form rules, all on text.
// It shares nothing with FormatReal.
//
// The C library breaks an exact tie in the 17th digit to even, FormatReal
// rounds it up. That never shows in the 7-digit text: a carry out of the 16th
// digit reaches the 8th only through a 16th digit of 9, which both round up.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace real_format_reference {

inline std::string ReferenceRealText(float value) {
  if (value == 0.0f) return " 0";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15e", static_cast<double>(value));
  const char* p = buffer;
  const bool negative = *p == '-';
  if (negative) ++p;
  // p is "d.ddddddddddddddde+XX".
  std::string digits(1, p[0]);
  digits.append(p + 2, 15);
  int exponent = std::atoi(p + 18) - 15;  // value = digits * 10^exponent

  auto drop_trailing_zeros = [&] {
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++exponent;
    }
  };
  drop_trailing_zeros();
  if (digits.size() > 7) {
    const bool round_up = digits[7] >= '5';
    exponent += static_cast<int>(digits.size()) - 7;
    digits.resize(7);
    int i = 6;
    for (; round_up && i >= 0; --i) {
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
    }
    if (round_up && i < 0) {
      digits.assign(1, '1');
      exponent += 7;
    }
    drop_trailing_zeros();
  }

  const int n = static_cast<int>(digits.size());
  const int point = n + exponent;  // Digits before the decimal point.
  std::string text = negative ? "-" : " ";
  if (std::abs(exponent) <= 7 && point <= 7) {
    if (point >= n) {
      text.append(digits).append(static_cast<std::size_t>(point - n), '0');
    } else if (point > 0) {
      text.append(digits, 0, static_cast<std::size_t>(point)).append(".").append(digits, static_cast<std::size_t>(point));
    } else {
      text.append(".").append(static_cast<std::size_t>(-point), '0').append(digits);
    }
  } else {
    text += digits[0];
    if (n > 1) text.append(".").append(digits, 1);
    char exponent_part[16];
    std::snprintf(exponent_part, sizeof exponent_part, "E%+03d", exponent + n - 1);
    text += exponent_part;
  }
  return text;
}

}  // namespace real_format_reference

#endif  // ASTAVOLTRIX_TESTS_REFERENCE_REAL_FORMAT_REFERENCE_H_
