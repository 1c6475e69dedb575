/*
 * Restores round-to-nearest and clears the floating-point exception flags before throwing the
 * error.
 */
#include "errors/raise_error.h"

#include <cfenv>

namespace errors {

void RaiseError(ErrorCode code, std::optional<Statement> location) {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  throw RuntimeError{code, location};
}

}  // namespace errors
