#include "terminal/terminal_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "errors/program_end.h"
#include "terminal/clock.h"

namespace terminal {
namespace {

// Where the cursor is, whether the kitty keyboard protocol is there, and the
// primary device attributes last: every terminal answers those, so their
// answer ends the wait.
constexpr std::string_view kQuery = "\x1b[6n\x1b[?u\x1b[c";
// Long enough for a terminal across a slow link; only a terminal that
// answers nothing waits this long.
constexpr Micros kQueryWait = 500'000;
// Disambiguated keys, press/repeat/release events, every key as an escape
// code, with its text: keys keep the keyboard's layout and Esc needs no wait.
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";

int PollMillis(Micros wait) {
  if (wait <= 0) return 0;
  return static_cast<int>((wait + 999) / 1000);
}

// poll to the microsecond: the Esc window must not grow by a rounding.
int PollFor(pollfd* fds, nfds_t count, Micros wait) {
  if (wait < 0) return ppoll(fds, count, nullptr, nullptr);
  const timespec limit{static_cast<time_t>(wait / 1'000'000),
                       static_cast<long>(wait % 1'000'000) * 1000};
  return ppoll(fds, count, &limit, nullptr);
}

}  // namespace

TerminalBackend::TerminalBackend(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      input_is_terminal_(isatty(input_fd) == 1),
      output_is_terminal_(isatty(output_fd) == 1),
      traits_(TraitsFromEnvironment()),
      renderer_(traits_) {}

TerminalBackend::~TerminalBackend() { GiveBackForGood(); }

bool TerminalBackend::Prepare() {
  if (input_is_terminal_ && !EnterRawMode(input_fd_, undo_)) return false;
  if (output_is_terminal_) {
    // Pushed before anything is drawn: the first frame may set them all.
    const ModeUndos undos = ModeUndoBytes(traits_);
    undo_.PushBytes(output_fd_, undos.colours);
    undo_.PushBytes(output_fd_, undos.visibility);
    undo_.PushBytes(output_fd_, undos.shape);
  }
  signals_.Install(&undo_, output_is_terminal_ ? output_fd_ : -1);
  if (output_is_terminal_) ReadSize();
  return true;
}

void TerminalBackend::Open(console::Screen& screen) {
  screen_ = &screen;
  if (input_is_terminal_ && output_is_terminal_) QueryTerminal(screen);
}

void TerminalBackend::QueryTerminal(console::Screen& screen) {
  Write(kQuery);
  decoder_.ExpectCursorPosition();
  const Micros until = NowMicros() + kQueryWait;
  std::vector<InputEvent> events;
  bool answered = false;
  while (!answered) {
    const Micros now = NowMicros();
    if (now >= until) break;
    pollfd poll_fd{input_fd_, POLLIN, 0};
    if (poll(&poll_fd, 1, PollMillis(until - now)) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(input_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMicros(), events);
    for (const InputEvent& event : events) {
      switch (event.kind) {
        case InputEvent::Kind::kCursorPosition:
          screen.TakeOverPosition(event.row, event.column);
          break;
        case InputEvent::Kind::kKittyFlags:
          kitty_ = true;
          break;
        case InputEvent::Kind::kDeviceAttributes:
          answered = true;
          break;
        default:
          early_events_.push_back(event);  // typed ahead while we asked
      }
    }
    events.clear();
  }
  if (kitty_) {
    Write(kKittyPush);
    undo_.PushBytes(output_fd_, kKittyPop, kKittyPush);
    decoder_.set_kitty_protocol(true);
  }
}

void TerminalBackend::ReadSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    renderer_.Resize(size.ws_row, size.ws_col);
  } else {
    renderer_.Resize(console::kScreenRows, console::kScreenColumns);
  }
}

void TerminalBackend::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(output_fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd poll_fd{output_fd_, POLLOUT, 0};
        poll(&poll_fd, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing left to show it
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalBackend::Flush(const console::Screen& screen) {
  if (output_is_terminal_ && !released_) renderer_.Render(screen, out_);
  Write(out_);
  out_.clear();
}

void TerminalBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  if (!output_is_terminal_) {
    out_ += text;
    return;
  }
  Flush(screen);
  renderer_.RenderRaw(text, out_);
  Write(out_);
  out_.clear();
}

void TerminalBackend::WriteRawLineEnd(const console::Screen& screen) {
  if (!output_is_terminal_) {
    out_ += "\r\n";
    return;
  }
  Flush(screen);
  renderer_.RenderRawLineEnd(out_);
  Write(out_);
  out_.clear();
}

void TerminalBackend::OnBell() {
  // In order with the rest: what the model shows so far goes first.
  if (output_is_terminal_ && screen_ != nullptr) Flush(*screen_);
  out_ += '\a';
  Write(out_);
  out_.clear();
}

void TerminalBackend::OnCharacter(std::uint8_t character) {
  if (!output_is_terminal_) out_ += static_cast<char>(character);
}

void TerminalBackend::OnLineEnd() {
  if (!output_is_terminal_) out_ += "\r\n";
}

void TerminalBackend::UndoModes() {
  if (output_is_terminal_ && screen_ != nullptr) {
    renderer_.Render(*screen_, out_);
    renderer_.RenderRelease(*screen_, out_);
  }
  // A text stream holds what came after the last key wait: the farewell, or
  // the last line and the error report. The undos follow in the same write.
  undo_.Undo([this](std::string_view bytes) { out_ += bytes; });
  Write(out_);
  out_.clear();
}

void TerminalBackend::GiveBackForGood() {
  if (released_) return;
  if (screen_ != nullptr) {
    Release(*screen_);
    return;
  }
  UndoModes();
  undo_.Clear();
  released_ = true;
  signals_.Uninstall();
}

void TerminalBackend::RedoModes() {
  // Settings may have been changed while we were stopped; take them as the
  // ones to give back.
  termios now{};
  if (input_is_terminal_ && tcgetattr(input_fd_, &now) == 0) undo_.ReplaceFoundSettings(now);
  undo_.Redo([this](std::string_view bytes) { Write(bytes); });
  // A key whose first bytes came just before the stop has its rest waiting
  // now: the time stopped does not count against its window.
  decoder_.Resume(NowMicros());
  renderer_.Invalidate();
  if (output_is_terminal_) ReadSize();
}

void TerminalBackend::Release(const console::Screen& screen) {
  if (released_) return;
  screen_ = &screen;
  UndoModes();
  undo_.Clear();
  released_ = true;
  signals_.Uninstall();
}

void TerminalBackend::HandleSignal(int sig) {
  switch (sig) {
    case SIGWINCH:
      ReadSize();
      break;
    case SIGTSTP:
      UndoModes();
      StopBySignal();
      break;  // SIGCONT follows and takes the terminal again
    case SIGCONT:
      RedoModes();
      break;
    default:
      // SIGTERM, SIGHUP, SIGINT, SIGQUIT from outside: give everything back;
      // the program ends as that signal would have ended it once every
      // owner of its state has closed what it holds.
      GiveBackForGood();
      throw errors::ProgramEnd{128 + sig, sig};
  }
  if (screen_ != nullptr) Flush(*screen_);
}

void TerminalBackend::Deliver(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::kKey) {
      keyboard_->Push(event.key);
    } else if (event.kind == InputEvent::Kind::kKeyDownOnly) {
      keyboard_->NoteKeyDown();
    }
  }
}

bool TerminalBackend::Pump(console::Keyboard& keyboard, int timeout_ms) {
  keyboard_ = &keyboard;
  if (!early_events_.empty()) {
    Deliver(early_events_);
    early_events_.clear();
  }
  if (input_ended_) return false;
  // Only a real wait shows the screen first: what a look without waiting
  // takes was typed before anything new could be seen, and a key wait
  // counts only keys typed after it began.
  if (screen_ != nullptr && (timeout_ms != 0 || !input_is_terminal_)) Flush(*screen_);
  if (!input_is_terminal_) return PumpRedirected(keyboard);
  return ReadInput(timeout_ms);
}

bool TerminalBackend::ReadInput(int timeout_ms) {
  const Micros start = NowMicros();
  const Micros until = timeout_ms < 0 ? -1 : start + Micros{timeout_ms} * 1000;
  std::vector<InputEvent> events;
  for (;;) {
    const Micros now = NowMicros();
    // -1: no limit; a limit already reached is a look without waiting.
    Micros wait = until < 0 ? -1 : std::max<Micros>(0, until - now);
    if (const auto deadline = decoder_.Deadline()) {
      const Micros left = *deadline - now;
      if (left <= 0) {
        decoder_.Expire(now, events);
        Deliver(events);
        return true;
      }
      if (wait < 0 || left < wait) wait = left;
    }
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    const int ready = PollFor(fds, signals_.fd() >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      while (const int sig = signals_.Take()) HandleSignal(sig);
      return true;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(input_fd_, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMicros(), events);
        Deliver(events);
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // The terminal has gone (its other side closed): give back what can be
      // given back and end as a hangup would.
      HandleSignal(SIGHUP);
    }
    // Time is up; a sequence still inside its window is settled by a later wait.
    if (until >= 0 && NowMicros() >= until) return true;
  }
}

bool TerminalBackend::PumpRedirected(console::Keyboard& keyboard) {
  for (;;) {
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    const int ready = poll(fds, signals_.fd() >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      while (const int sig = signals_.Take()) HandleSignal(sig);
      continue;
    }
    unsigned char byte = 0;
    const ssize_t n = read(input_fd_, &byte, 1);
    if (n == 1) {
      keyboard.Push(console::Key{byte, 0});
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  input_ended_ = true;
  return false;
}

}  // namespace terminal
