#include "console/console_state.h"

#include <cstdlib>

namespace console {
namespace {

// The program's one access point to its state: the console operations are
// free functions with the calculator's statement as their only argument
// besides their own, so they cannot be handed the state.
ConsoleState* current = nullptr;

}  // namespace

ConsoleState::ConsoleState(printer::PrinterDevice& printer) : printer_(printer), outer_(current) {
  current = this;
}

ConsoleState::~ConsoleState() {
  Release();
  current = outer_;
}

void ConsoleState::Release() {
  if (backend_ == nullptr) return;
  if (screen_.key_labels_shown()) screen_.SetKeyLabels(false);
  backend_->Release(screen_);
}

ConsoleState& TheConsole() {
  if (current == nullptr) std::abort();  // a program without its state is a fault of the program
  return *current;
}

}  // namespace console
