#include "terminal/stream_backend.h"

namespace terminal {

StreamBackend::StreamBackend(int input_fd, int output_fd) : TerminalInput(input_fd, output_fd) {}

StreamBackend::~StreamBackend() { GiveBackForGood(); }

bool StreamBackend::Prepare() {
  if (!EnterRawInput()) return false;
  WatchSignals(-1);
  return true;
}

// The text goes out at each key wait and at the end, not character by
// character.
void StreamBackend::Flush(const console::Screen&) {
  Write(out());
  out().clear();
}

void StreamBackend::WriteRaw(const console::Screen&, std::string_view text) { out() += text; }

void StreamBackend::WriteRawLineEnd(const console::Screen&) { out() += "\r\n"; }

void StreamBackend::OnBell() {
  out() += '\a';
  Write(out());
  out().clear();
}

void StreamBackend::OnCharacter(std::uint8_t character) { out() += static_cast<char>(character); }

void StreamBackend::OnLineEnd() { out() += "\r\n"; }

}  // namespace terminal
