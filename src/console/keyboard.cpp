#include "console/keyboard.h"

#include "console/end_requests.h"
#include "errors/raise_error.h"

namespace console {

bool Keyboard::PumpOnce(int timeout_ms) {
  if (ended_ || input_ == nullptr) {
    ended_ = true;
    return false;
  }
  // Redirected input is read as the program asks: every read is a wait.
  if (show_ && (timeout_ms != 0 || !live_)) show_();
  const KeysRead read = input_->Pump(timeout_ms);
  // Each screen copy is made before any key-down of the same read counts.
  int failed_copies = 0;
  for (int i = 0; i < read.print_screens; ++i) {
    if (screen_copy_ && !screen_copy_()) ++failed_copies;
  }
  for (const std::optional<Key>& key : read.key_downs) {
    if (!key && failed_copies > 0) {
      --failed_copies;
      continue;
    }
    ++key_downs_;
    if (key) queue_.push_back(*key);
  }
  if (read.ended) ended_ = true;
  unfinished_ = read.unfinished;
  return !ended_;
}

void Keyboard::Drain() {
  // Input already waiting counts as typed before the call.
  std::uint64_t before;
  do {
    before = key_downs_;
    if (!PumpOnce(0)) return;
  } while (key_downs_ != before);
}

void Keyboard::WaitKey() {
  if (!live_) {
    if (queue_.empty() && !PumpOnce(-1)) throw InputEnded{};
    return;
  }
  Drain();
  // A key whose first bytes came before the call was typed before it, even
  // if it is complete (or its Esc window over) only later: it is waited for
  // before the notice is raised.
  while (unfinished_) {
    if (!PumpOnce(-1)) throw InputEnded{};
    Drain();
  }
  const std::uint64_t notice = key_downs_;
  while (key_downs_ == notice) {
    if (!PumpOnce(-1)) throw InputEnded{};
  }
}

KeyText Keyboard::ReadKey() {
  if (queue_.empty()) {
    if (live_) {
      Drain();
    } else {
      PumpOnce(0);
    }
  }
  while (!queue_.empty()) {
    const Key key = queue_.front();
    queue_.pop_front();
    if (key.character == 0 && key.scan == 0) continue;  // Ctrl+Break yields no text
    if (key.character != 0) return KeyText(1, static_cast<char>(key.character));
    return KeyText{'\0', static_cast<char>(key.scan)};
  }
  if (ended_) throw InputEnded{};
  return {};
}

Key Keyboard::TakeKey() {
  while (queue_.empty()) {
    if (!PumpOnce(-1)) errors::RaiseError(errors::kInputPastEndOfFile);
  }
  const Key key = queue_.front();
  queue_.pop_front();
  return key;
}

bool Keyboard::KeyWaiting() {
  if (queue_.empty()) PumpOnce(0);
  return !queue_.empty();
}

void Keyboard::DiscardKeys() {
  if (live_) Drain();
  queue_.clear();
}

KeyText UpperCase(std::string_view text) {
  KeyText upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

KeyText CharText(int code) {
  if (code < 0 || code > 255) errors::RaiseError(errors::kIllegalFunctionCall);
  return KeyText(1, static_cast<char>(code));
}

}  // namespace console
