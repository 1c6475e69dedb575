#include "terminal/terminal_backend.h"

#include <sys/ioctl.h>

#include "terminal/handshake.h"

namespace terminal {

TerminalBackend::TerminalBackend(int input_fd, int output_fd, TerminalTraits traits)
    : TerminalInput(input_fd, output_fd), traits_(traits), renderer_(traits_) {}

TerminalBackend::~TerminalBackend() { GiveBackForGood(); }

bool TerminalBackend::Prepare() {
  if (!EnterRawInput()) return false;
  // Pushed before anything is drawn: the first frame may set them all.
  const ModeUndos undos = ModeUndoBytes(traits_);
  undo().PushBytes(output_fd(), undos.colours);
  undo().PushBytes(output_fd(), undos.visibility);
  undo().PushBytes(output_fd(), undos.shape);
  WatchSignals(output_fd());
  ReadSize();
  return true;
}

void TerminalBackend::Open(console::Screen& screen) {
  TerminalInput::Open(screen);
  if (!input_is_terminal()) return;
  Handshake found = QueryTerminal(
      input_fd(), decoder(), [this](std::string_view bytes) { Write(bytes); }, signal_fd(),
      [this] { TakeSignalsDeferred(); });
  if (found.cursor) screen.TakeOverPosition(found.cursor->row, found.cursor->column);
  TakeTypedAhead(std::move(found.typed_ahead));
  if (found.kitty) {
    Write(kKittyPush);
    undo().PushBytes(output_fd(), kKittyPop, kKittyPush);
    decoder().set_kitty_protocol(true);
  }
}

void TerminalBackend::ReadSize() {
  winsize size{};
  if (ioctl(output_fd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    renderer_.Resize(size.ws_row, size.ws_col);
  } else {
    renderer_.Resize(console::kScreenRows, console::kScreenColumns);
  }
}

void TerminalBackend::WriteOut() {
  Write(out());
  out().clear();
}

void TerminalBackend::Flush(const console::Screen& screen) {
  if (!released()) renderer_.Render(screen, out());
  WriteOut();
}

void TerminalBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  Flush(screen);
  renderer_.RenderRaw(text, out());
  WriteOut();
}

void TerminalBackend::WriteRawLineEnd(const console::Screen& screen) {
  Flush(screen);
  renderer_.RenderRawLineEnd(out());
  WriteOut();
}

void TerminalBackend::OnBell() {
  // In order with the rest: what the model shows so far goes first.
  if (screen() != nullptr) Flush(*screen());
  out() += '\a';
  WriteOut();
}

void TerminalBackend::AppendFarewell(std::string& out) {
  if (screen() == nullptr) return;
  renderer_.Render(*screen(), out);
  renderer_.RenderRelease(*screen(), out);
}

void TerminalBackend::Retake() {
  renderer_.Invalidate();
  ReadSize();
}

}  // namespace terminal
