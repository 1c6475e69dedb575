#include "console/console_state.h"

#include <cstdlib>

namespace console {
namespace {

ConsoleState* in_use = nullptr;

}  // namespace

ConsoleState::ConsoleState(printer::PrinterDevice& printer) : printer_(printer) {}

ConsoleState::~ConsoleState() { Release(); }

void ConsoleState::Release() {
  if (backend_ == nullptr) return;
  if (screen_.key_labels_shown()) screen_.SetKeyLabels(false);
  backend_->Release(screen_);
}

ScopedConsole::ScopedConsole(ConsoleState& state) : state_(state), outer_(in_use) {
  in_use = &state;
}

ScopedConsole::~ScopedConsole() {
  // Scopes end in the order opposite to their start; anything else would
  // leave a state in use that is gone.
  if (in_use != &state_) std::abort();
  in_use = outer_;
}

ConsoleState& TheConsole() {
  if (in_use == nullptr) std::abort();  // a program without its state is a fault of the program
  return *in_use;
}

}  // namespace console
