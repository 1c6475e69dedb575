#ifndef ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_
#define ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_

#include <optional>

#include "errors/error_code.h"
#include "errors/statement.h"

namespace errors {

// What RaiseError throws. Unwinding abandons the statement in progress, however
// deep inside the console it failed; only the level of CalculatorMain takes
// it. The location is given only by a raiser that knows its statement better
// than the console's note of the statement in progress.
struct RuntimeError {
  ErrorCode code;
  std::optional<Statement> location = std::nullopt;
};

// Raises a run-time error: sets the floating-point mode back to the standard
// one and throws RuntimeError. Never returns.
[[noreturn]] void RaiseError(ErrorCode code, std::optional<Statement> location = std::nullopt);

}  // namespace errors

#endif  // ASTAVOLTRIX_ERRORS_RAISE_ERROR_H_
