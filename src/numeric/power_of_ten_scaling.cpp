#include "numeric/power_of_ten_scaling.h"

#include <cstdint>

namespace numeric {
namespace {

// The nearest 64-bit-significand values of 10^(d × 8^place) for d = 1 to 7
// and of their reciprocals, ties to even. Made with exact rational
// arithmetic; power_of_ten_scaling_test checks every entry against big integers.
constexpr BinaryPowerOfTen kPowers[3][7] = {
    {{0xA000000000000000, -60},
     {0xC800000000000000, -57},
     {0xFA00000000000000, -54},
     {0x9C40000000000000, -50},
     {0xC350000000000000, -47},
     {0xF424000000000000, -44},
     {0x9896800000000000, -40}},
    {{0xBEBC200000000000, -37},
     {0x8E1BC9BF04000000, -10},
     {0xD3C21BCECCEDA100, 16},
     {0x9DC5ADA82B70B59E, 43},
     {0xEB194F8E1AE525FD, 69},
     {0xAF298D050E4395D7, 96},
     {0x82818F1281ED44A0, 123}},
    {{0xC2781F49FFCFA6D5, 149},
     {0x93BA47C980E98CE0, 362},
     {0xE070F78D3927556B, 574},
     {0xAA7EEBFB9DF9DE8E, 787},
     {0x81842F29F2CCE376, 1000},
     {0xC4C5E310AEF8AA17, 1212},
     {0x957A4AE1EBF7F3D4, 1425}},
};

constexpr BinaryPowerOfTen kReciprocals[3][7] = {
    {{0xCCCCCCCCCCCCCCCD, -67},
     {0xA3D70A3D70A3D70A, -70},
     {0x83126E978D4FDF3B, -73},
     {0xD1B71758E219652C, -77},
     {0xA7C5AC471B478423, -80},
     {0x8637BD05AF6C69B6, -83},
     {0xD6BF94D5E57A42BC, -87}},
    {{0xABCC77118461CEFD, -90},
     {0xE69594BEC44DE15B, -117},
     {0x9ABE14CD44753B53, -143},
     {0xCFB11EAD453994BA, -170},
     {0x8B61313BBABCE2C6, -196},
     {0xBB127C53B17EC159, -223},
     {0xFB158592BE068D2F, -250}},
    {{0xA87FEA27A539E9A5, -276},
     {0xDDD0467C64BCE4A1, -489},
     {0x91FF83775423CC06, -701},
     {0xC0314325637A193A, -914},
     {0xFD00B897478238D1, -1127},
     {0xA686E3E8B11B0858, -1339},
     {0xDB377599B6074245, -1552}},
};

inline double MultiplyOut(std::uint64_t integer, int power) {
  return MultiplyOutIn<ExtendedReal>(integer, power);
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    ASTAVOLTRIX_HARDWARE_EXTENDED
// The x87 unit rounds to the precision and in the direction its control word
// says. Both are normally the defaults (64-bit significand, to nearest); a
// library that changed them would change what numbers read as, so they are
// put back for the duration of the computation.
constexpr std::uint16_t kPrecisionAndRoundingBits = 0x0F00;
constexpr std::uint16_t kExtendedPrecisionToNearest = 0x0300;

double MultiplyOutExtended(std::uint64_t integer, int power) {
  std::uint16_t saved;
  asm volatile("fnstcw %0" : "=m"(saved));
  if ((saved & kPrecisionAndRoundingBits) == kExtendedPrecisionToNearest) {
    return MultiplyOut(integer, power);
  }
  const std::uint16_t wanted = static_cast<std::uint16_t>((saved & ~kPrecisionAndRoundingBits) |
                                                          kExtendedPrecisionToNearest);
  // The operands tie the arithmetic to the control-word loads: the input only
  // exists after the first, the result must exist before the second.
  volatile std::uint64_t input = integer;
  asm volatile("fldcw %0" : : "m"(wanted) : "memory");
  double result = MultiplyOut(input, power);
  asm volatile("fldcw %0" : : "m"(saved), "m"(result) : "memory");
  return result;
}
#else
double MultiplyOutExtended(std::uint64_t integer, int power) { return MultiplyOut(integer, power); }
#endif

}  // namespace

BinaryPowerOfTen TabulatedPowerOfTen(int place, int digit, bool reciprocal) {
  return (reciprocal ? kReciprocals : kPowers)[place][digit - 1];
}

double ScaleByPowerOfTen(std::uint64_t integer, int power) {
  return MultiplyOutExtended(integer, power);
}

}  // namespace numeric
