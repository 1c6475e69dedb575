#include "terminal/plain_backend.h"

#include <algorithm>
#include <string>

namespace terminal {
namespace {

// Enter as a line feed of the input makes it.
constexpr console::Key kEnter{'\r', 0};

}  // namespace

// The terminal's bytes one at a time, a line feed for Enter: in its line
// mode the terminal hands them over a line at a time. The echo of the typing
// follows the prompt on its row, so the prompt goes out with its blank.
PlainBackend::PlainBackend(Session& session, bool utf8)
    : LinesBackend(session, /*decodes=*/false,
                   {.utf8 = utf8, .open_line_blanks = session.input_is_terminal()}),
      echoed_(session.input_is_terminal()) {
  session_.set_farewell({.last_words = [this](std::string& out) {
    if (screen_ != nullptr) transcript_.Finish(*screen_, out);
  }});
}

PlainBackend::~PlainBackend() {
  session_.GiveBack(false);
  session_.set_farewell({});
}

void PlainBackend::Prepare() { session_.WatchSignals(session_.output_fd()); }

void PlainBackend::Show() {
  if (screen_ == nullptr) return;
  const vt::GridPlace typing =
      field_ ? field_->Origin(*screen_) : vt::GridPlace{screen_->row(), screen_->column()};
  transcript_.Look(*screen_, typing, session_.out());
  session_.Send();
}

void PlainBackend::Flush(const console::Screen& screen) {
  screen_ = &screen;
  Show();
}

void PlainBackend::OnBell() {
  // After what the screen shows so far, as a terminal that draws would.
  Show();
  session_.Write("\a");
}

void PlainBackend::OnLineEnd() {
  EndField(true);
  const bool typed = line_typed_;
  line_typed_ = false;
  // Keys not typed here: the line goes out as a stream's does, at once,
  // before a clear can take it. Typed here, the terminal has shown it.
  if (typed && !echoed_) Show();
}

void PlainBackend::EndField(bool after_line_end) {
  if (!field_) return;
  const vt::EditedField field = *field_;
  field_.reset();
  if (!echoed_ || screen_ == nullptr) return;
  const vt::GridPlace origin = field.Origin(*screen_);
  transcript_.Echoed(*screen_, origin.row, after_line_end ? origin.row : screen_->row());
}

console::KeysRead PlainBackend::Pump(int timeout_ms) {
  console::KeysRead keys = SessionBackend::Pump(timeout_ms);
  if (!echoed_ || field_ || keys.key_downs.empty()) return keys;
  // A key wait: the terminal sends nothing before Enter, so a key comes
  // with the rest of its line, which is not typed ahead but goes with it.
  while (keys.key_downs.back() != kEnter) {
    const console::KeysRead rest = SessionBackend::Pump(-1);
    if (rest.ended) {
      keys.ended = true;
      break;
    }
    if (!rest.key_downs.empty() && rest.key_downs.back() == kEnter) break;
  }
  // The echo's line end has ended the output's open line on the terminal.
  transcript_.EchoEndedLine();
  return keys;
}

}  // namespace terminal
