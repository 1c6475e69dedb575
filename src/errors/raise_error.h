#ifndef ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_
#define ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_

#include "errors/error_code.h"

namespace errors {

// What RaiseError throws. Unwinding abandons the statement in progress, however
// deep inside the console it failed; only the level of CalculatorMain (or, with
// no handler to take it, the program's entry) catches it.
struct RuntimeError {
  ErrorCode code;
};

// Raises a run-time error: ends any routing of output to the printer and
// throws RuntimeError. Never returns.
[[noreturn]] void RaiseError(ErrorCode code);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_
