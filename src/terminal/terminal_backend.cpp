#include "terminal/terminal_backend.h"

#include <signal.h>
#include <sys/ioctl.h>

#include <optional>
#include <string>

#include "terminal/handshake.h"
#include "terminal/raw_mode.h"

namespace terminal {

TerminalBackend::TerminalBackend(Session& session, vt::TerminalTraits traits)
    : SessionBackend(session, session.input_is_terminal()), traits_(traits), renderer_(traits_) {
  session_.set_farewell({.last_frame = [this](std::string& out) { AppendFarewell(out); }});
}

TerminalBackend::~TerminalBackend() {
  session_.GiveBack(false);
  session_.set_farewell({});
}

bool TerminalBackend::Prepare() {
  if (!session_.EnterRawInput()) return false;
  // Keys from elsewhere leave the terminal's settings as they were, output
  // processing included, which would turn the renderer's line feeds into
  // line ends.
  if (!session_.input_is_terminal() && !EnterRawOutput(session_.output_fd(), session_.undo())) {
    return false;
  }
  // Pushed before anything is drawn: the first frame may set them all.
  const vt::ModeUndos undos = vt::ModeUndoBytes(traits_);
  UndoStack& undo = session_.undo();
  undo.PushBytes(session_.output_fd(), undos.colours);
  undo.PushBytes(session_.output_fd(), undos.visibility);
  undo.PushBytes(session_.output_fd(), undos.shape);
  // Given back before the modes: its own pen reset, its cursor restored.
  key_label_undo_ = undo.PushSwitchable(session_.output_fd(), vt::KeyLabelRowUndoBytes());
  // The line a crash scrolls in at the bottom has the terminal's own
  // background, as everything below the last words has at an end.
  static constexpr std::string_view kCrashLineEndInOwnColours = "\x18\x1b[0m\r\n";
  session_.WatchSignals(session_.output_fd(), kCrashLineEndInOwnColours);
  keys_.stream().TakeCooked(session_.cooked_input(), session_.cooked_line_feed_is_enter());
  TakeSuspendKey();
  ReadSize();
  return true;
}

void TerminalBackend::Open(console::Screen& screen) {
  screen_ = &screen;
  if (!session_.input_is_terminal()) return;
  Handshake found = QueryTerminal(session_, keys_.stream());
  if (found.cursor) screen.TakeOverPosition(found.cursor->row, found.cursor->column);
  keys_.stream().TakeTypedAhead(std::move(found.typed_ahead));
  if (found.kitty) {
    session_.Write(vt::kKittyPush);
    session_.undo().PushBytes(session_.output_fd(), vt::kKittyPop, vt::kKittyPush);
    keys_.stream().decoder().set_kitty_protocol(true);
  }
}

void TerminalBackend::Release(const console::Screen& screen) {
  if (session_.released()) return;
  screen_ = &screen;
  session_.GiveBack(true);
}

void TerminalBackend::ReadSize() {
  winsize size{};
  if (ioctl(session_.output_fd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    renderer_.Resize(size.ws_row, size.ws_col);
  } else {
    renderer_.Resize(console::kScreenRows, console::kScreenColumns);
  }
}

console::KeysRead TerminalBackend::Pump(int timeout_ms) {
  console::KeysRead keys = SessionBackend::Pump(timeout_ms);
  EndOnInterruptAtNotice();
  return keys;
}

void TerminalBackend::EndOnInterruptAtNotice() {
  if (!session_.input_is_terminal() || !renderer_.shows_notice()) return;
  for (const std::optional<console::Key>& key : keys_.stream().held().key_downs) {
    if (!key) continue;
    if (key->character == 3) session_.EndBySignal(SIGINT);    // Ctrl+C
    if (key->character == 28) session_.EndBySignal(SIGQUIT);  // Ctrl+Backslash
  }
}

bool TerminalBackend::ShowsKeyLabels(const console::Screen& screen) const {
  return !session_.released() && screen.key_labels_shown() &&
         renderer_.ShowsRow(console::kKeyLabelRow);
}

void TerminalBackend::Flush(const console::Screen& screen) {
  if (!session_.released()) renderer_.Render(screen, session_.out());
  // On before the frame that shows the line goes out; off once the one that
  // takes it away has.
  const bool labels = ShowsKeyLabels(screen);
  if (labels) SwitchKeyLabelUndo(true);
  session_.Send();
  if (!labels) SwitchKeyLabelUndo(false);
}

// Raw text that reaches row 25, or scrolls the terminal, is the report's:
// from then on no undo blanks the row, whatever it holds now.
void TerminalBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  Flush(screen);
  renderer_.RenderRaw(text, session_.out());
  SwitchKeyLabelUndo(ShowsKeyLabels(screen));
  session_.Send();
}

void TerminalBackend::WriteRawLineEnd(const console::Screen& screen) {
  Flush(screen);
  renderer_.RenderRawLineEnd(session_.out());
  SwitchKeyLabelUndo(ShowsKeyLabels(screen));
  session_.Send();
}

void TerminalBackend::OnBell() {
  // In order with the rest: what the model shows so far goes first.
  Repaint();
  session_.out() += '\a';
  session_.Send();
}

void TerminalBackend::AppendFarewell(std::string& out) {
  // The frame blanks row 25 itself at an end; a stop leaves the line on
  // show, and the repaint after it switches the undo on again.
  SwitchKeyLabelUndo(false);
  if (screen_ == nullptr) return;
  const bool ends_itself = session_.giving_back_for_good() && !session_.ending_by_signal();
  if (session_.giving_back_for_good() && screen_->key_labels_shown()) {
    // An end the console has not seen (a signal): the last frame is the one
    // its release would leave, the key-label line switched off.
    console::Screen last = *screen_;
    last.set_observer(nullptr);
    last.SetKeyLabels(false);
    renderer_.Render(last, out);
    renderer_.RenderRelease(last, out, ends_itself);
  } else {
    renderer_.Render(*screen_, out);
    renderer_.RenderRelease(*screen_, out, ends_itself);
  }
  // Ended by a signal the cursor may stand behind a prompt, where the
  // shell's words ("Terminated") would run on from it: they go on a line of
  // their own, as after a crash.
  if (session_.ending_by_signal() && !renderer_.cursor_at_line_start()) out += "\r\n";
}

void TerminalBackend::Retake() {
  renderer_.Invalidate();
  ReadSize();
}

}  // namespace terminal
