#include "calculator/frequency.h"

namespace calculator {

long double FrequencyQuotient(console::Real r1, console::Real r2, console::Real c1) {
  const long double t1 = static_cast<long double>(r2) * 2.0L;
  const long double t2 = t1 + static_cast<long double>(r1);
  const long double t3 = t2 * static_cast<long double>(c1);
  return 1440.0L / t3;
}

}  // namespace calculator
