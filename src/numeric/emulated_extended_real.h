#ifndef ASTAVOLTRIX_NUMERIC_EMULATED_EXTENDED_REAL_H_
#define ASTAVOLTRIX_NUMERIC_EMULATED_EXTENDED_REAL_H_

// The 80-bit extended format in software, for machines whose hardware lacks
// it: a 64-bit significand, the extended exponent range, every operation
// rounded to nearest with ties to even. Header-only (Debian's libboost-dev).

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstdint>

namespace numeric {

// Expression templates off: each operation is rounded as it happens, as the
// hardware rounds it, never fused with the next one.
using EmulatedExtendedReal = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void,
                                         std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_EMULATED_EXTENDED_REAL_H_
