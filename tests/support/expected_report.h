#ifndef ASTAVOLTRIX_TESTS_SUPPORT_EXPECTED_REPORT_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_EXPECTED_REPORT_H_

#include <string_view>

namespace testing_support {

// The bytes the printer receives for R1 = 4.7, R2 = 47, C1 = 10 (1 Hz): each
// number with its sign blank and trailing blank, every line ended by CR LF.
inline constexpr std::string_view kReportFor4_7_47_10 =
    "Astavoltrix 0.9 Results\r\n"
    "-----------------------\r\n"
    "R1 =  4.7 \r\n"
    "R2 =  47 \r\n"
    "C1 =  10 \r\n"
    "Output frequency is  1 \r\n"
    "\r\n";

}  // namespace testing_support

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_EXPECTED_REPORT_H_
