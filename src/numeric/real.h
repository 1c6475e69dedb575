#ifndef ASTAVOLTRIX_NUMERIC_REAL_H_
#define ASTAVOLTRIX_NUMERIC_REAL_H_

namespace numeric {

// The entered values: IEEE 754 single precision.
using Real = float;

}  // namespace numeric

#endif  // ASTAVOLTRIX_NUMERIC_REAL_H_
