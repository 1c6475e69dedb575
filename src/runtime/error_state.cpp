#include "runtime/error_state.h"

#include <cstdlib>

namespace runtime {
namespace {

ErrorState* in_use = nullptr;

}  // namespace

ScopedErrorState::ScopedErrorState(ErrorState& state) : state_(state), outer_(in_use) {
  in_use = &state;
}

ScopedErrorState::~ScopedErrorState() {
  // Scopes end in the order opposite to their start.
  if (in_use != &state_) std::abort();
  in_use = outer_;
}

ErrorState& TheErrorState() {
  if (in_use == nullptr) std::abort();  // a program without its state is a fault of the program
  return *in_use;
}

}  // namespace runtime
