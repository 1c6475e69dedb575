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

// Puts an error state in use for the runtime's operations while the scope
// lives; the one in use before (none, but in a test that nests one) is in use
// again after.
class ScopedErrorState {
 public:
  explicit ScopedErrorState(ErrorState& state);
  ~ScopedErrorState();
  ScopedErrorState(const ScopedErrorState&) = delete;
  ScopedErrorState& operator=(const ScopedErrorState&) = delete;

 private:
  ErrorState& state_;
  ErrorState* outer_;
};

// The error state in use; there must be one.
ErrorState& TheErrorState();

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_ERROR_STATE_H_
