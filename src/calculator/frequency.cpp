/*
 * Fixes the template's steps to ExtendedReal, the format the program computes with.
 */
#include "calculator/frequency.h"

namespace calculator {

numeric::ExtendedReal FrequencyQuotient(console::Real r1, console::Real r2, console::Real c1) {
  return FrequencyQuotientIn<numeric::ExtendedReal>(r1, r2, c1);
}

}  // namespace calculator
