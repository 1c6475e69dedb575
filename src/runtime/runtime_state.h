#ifndef ASTAVOLTRIX_RUNTIME_RUNTIME_STATE_H_
#define ASTAVOLTRIX_RUNTIME_RUNTIME_STATE_H_

#include "console/console_state.h"
#include "runtime/error_trap.h"

namespace runtime {

// The console's state with the error state beside it: what the runtime's
// operations work on. The program's state object is one of these.
class RuntimeState : public console::ConsoleState {
 public:
  explicit RuntimeState(printer::PrinterDevice& printer) : ConsoleState(printer) {}

  ErrorState& error_state() { return error_state_; }

 private:
  ErrorState error_state_;
};

// The state object alive now, which must be a RuntimeState.
RuntimeState& TheRuntime();

}  // namespace runtime

#endif  // ASTAVOLTRIX_RUNTIME_RUNTIME_STATE_H_
