/*
 * Builds the console state and releases its backend at the end.
 */
#include "console/console_state.h"

namespace console {

ConsoleState::ConsoleState(printer::PrinterDevice& printer) : printer_(printer) {}

ConsoleState::~ConsoleState() { Release(); }

void ConsoleState::Release() {
  if (backend_ == nullptr) return;
  if (screen_.key_labels_shown()) screen_.SetKeyLabels(false);
  // backend_ stays set, so a repeated call counts on the backend's Release being idempotent.
  backend_->Release(screen_);
}

}  // namespace console
