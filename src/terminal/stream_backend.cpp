#include "terminal/stream_backend.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace terminal {

StreamBackend::StreamBackend(Session& session, bool utf8)
    : LinesBackend(session, session.input_is_terminal(), {.utf8 = utf8}) {
  session_.set_farewell({.last_frame = [this](std::string&) { AppendFarewell(); },
                         .last_words = [this](std::string&) { AppendLastWords(); }});
}

StreamBackend::~StreamBackend() {
  session_.GiveBack(false);
  session_.set_farewell({});
  if (own_echo_fd_) close(echo_fd_);
}

bool StreamBackend::Prepare() {
  // The program does not draw on the keys' terminal, and a tee behind it may
  // write plain lines there: its line feeds must still end lines.
  if (!session_.EnterRawInput(/*keep_output_processing=*/true)) return false;
  const int input_fd = session_.input_fd();
  if (session_.input_is_terminal()) {
    // Standard input is usually open for reading only; its terminal is
    // opened again to show the typing on.
    if (const char* name = ttyname(input_fd)) {
      echo_fd_ = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
      own_echo_fd_ = echo_fd_ >= 0;
    }
    if (echo_fd_ < 0 && (fcntl(input_fd, F_GETFL) & O_ACCMODE) == O_RDWR) echo_fd_ = input_fd;
    struct stat output {};
    copied_back_ = fstat(session_.output_fd(), &output) != 0 || S_ISFIFO(output.st_mode) ||
                   S_ISSOCK(output.st_mode);
    if (echo_fd_ < 0) {
      std::fputs(
          "astavoltrix: typing cannot be shown on this terminal; "
          "run with a terminal for both the keys and the output\n",
          stderr);
    }
  }
  session_.WatchSignals(-1);
  keys_.stream().TakeCooked(session_.cooked_input(), session_.cooked_line_feed_is_enter());
  TakeSuspendKey();
  return true;
}

int StreamBackend::EchoWidth() const {
  winsize size{};
  if (ioctl(echo_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void StreamBackend::Send() {
  if (!out().empty()) WipeEcho();
  session_.Send();
  sent_open_line_ = transcript_.OpenLine();
}

void StreamBackend::WipeEcho() {
  // Behind a pipe the row goes back to what a tee has shown of it: the part
  // of the unfinished line already sent, which the rest will follow.
  if (echo_.shown()) {
    session_.WriteEcho(echo_fd_, echo_.Wipe(copied_back_ ? sent_open_line_ : std::string()));
  }
}

// The rows go out at each key wait and at the end. While the editor waits,
// its field is shown on the keys' terminal. Behind a pipe an empty field
// only once it has been shown, so that a tee has long copied the prompt
// before the echo draws it again.
void StreamBackend::Flush(const console::Screen& screen) {
  screen_ = &screen;
  Show();
}

void StreamBackend::Show() {
  if (screen_ == nullptr) return;
  const vt::GridPlace typing =
      field_ ? field_->Origin(*screen_) : vt::GridPlace{screen_->row(), screen_->column()};
  transcript_.Look(*screen_, typing, out());
  Send();
  if (echo_fd_ < 0 || !field_) return;
  if (copied_back_ && !echo_.shown() && field_->text.empty()) return;
  session_.WriteEcho(echo_fd_, echo_.Show(transcript_.RowStart(typing.row, typing.column),
                                          field_->text, field_->cursor, EchoWidth()));
}

void StreamBackend::AppendLastWords() {
  if (screen_ != nullptr) transcript_.Finish(*screen_, out());
}

void StreamBackend::AppendFarewell() { WipeEcho(); }

void StreamBackend::OnLineEnd() {
  field_.reset();
  if (!line_typed_) return;
  line_typed_ = false;
  // The editor's line has ended, so its rows are final: they go out now, as
  // what follows may clear the screen before any wait (an empty or zero R1
  // goes straight to the farewell).
  Show();
}

}  // namespace terminal
