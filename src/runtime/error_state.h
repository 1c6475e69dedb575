#ifndef ASTAVOLTRIX_RUNTIME_ERROR_STATE_H_
#define ASTAVOLTRIX_RUNTIME_ERROR_STATE_H_

#include "errors/error_code.h"
#include "errors/statement.h"

namespace runtime {

// A label of the main procedure, as the main procedure numbers them.
using Label = int;
inline constexpr Label kNoHandler = -1;

// The runtime's part of the program's state, the one error trap: the handler
// named last, the error being handled, and whether its handler is running.
struct ErrorState {
  errors::ErrorCode current = errors::kNoError;
  errors::Statement location;
  bool handling = false;
  Label handler = kNoHandler;
  friend bool operator==(const ErrorState&, const ErrorState&) = default;
};

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_ERROR_STATE_H_
