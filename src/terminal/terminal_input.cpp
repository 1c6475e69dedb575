#include "terminal/terminal_input.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "errors/program_end.h"
#include "terminal/clock.h"
#include "terminal/raw_mode.h"
#include "terminal/wait.h"

namespace terminal {
namespace {

void Deliver(const std::vector<InputEvent>& events, console::KeysRead& keys) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::kKey) {
      keys.key_downs.emplace_back(event.key);
    } else if (event.kind == InputEvent::Kind::kKeyDownOnly) {
      keys.key_downs.emplace_back(std::nullopt);
    } else if (event.kind == InputEvent::Kind::kPrintScreen) {
      keys.key_downs.emplace_back(std::nullopt);
      ++keys.print_screens;
    }
  }
}

// A full terminal gets this long to take more before a write tries again.
constexpr Micros kWriteRetry = 100'000;

}  // namespace

TerminalInput::TerminalInput(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), input_is_terminal_(isatty(input_fd) == 1) {}

bool TerminalInput::EnterRawInput(bool keep_output_processing) {
  return !input_is_terminal_ || EnterRawMode(input_fd_, undo_, keep_output_processing);
}

void TerminalInput::WatchSignals(int crash_output_fd) { signals_.Install(&undo_, crash_output_fd); }

void TerminalInput::TakeTypedAhead(std::vector<InputEvent> events) {
  early_events_ = std::move(events);
}

void TerminalInput::WriteTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd poll_fd{fd, POLLOUT, 0};
        WaitReady(&poll_fd, 1, kWriteRetry);
        continue;
      }
      return;  // the terminal is gone; nothing left to show it
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalInput::UndoModes() {
  AppendFarewell(out_);
  // A text stream holds what came after the last key wait: the farewell, or
  // the last line and the error report. The undos follow in the same write.
  undo_.Undo([this](std::string_view bytes) { out_ += bytes; });
  Write(out_);
  out_.clear();
}

void TerminalInput::RedoModes() {
  // Settings may have been changed while we were stopped; take them as the
  // ones to give back.
  termios now{};
  if (input_is_terminal_ && tcgetattr(input_fd_, &now) == 0) undo_.ReplaceFoundSettings(now);
  undo_.Redo([this](std::string_view bytes) { Write(bytes); });
  // A key whose first bytes came just before the stop has its rest waiting
  // now: the time stopped does not count against its window.
  decoder_.Resume(NowMicros());
  Retake();
}

void TerminalInput::GiveBackForGood() {
  if (released_) return;
  AppendLastWords(out_);
  UndoModes();
  undo_.Clear();
  released_ = true;
  signals_.Uninstall();
}

void TerminalInput::Release(const console::Screen& screen) {
  if (released_) return;
  screen_ = &screen;
  GiveBackForGood();
}

void TerminalInput::HandleSignal(int sig) {
  switch (sig) {
    case SIGWINCH:
      Resized();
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

console::KeysRead TerminalInput::Pump(int timeout_ms) {
  console::KeysRead keys;
  Deliver(early_events_, keys);
  early_events_.clear();
  if (input_ended_) {
    keys.ended = true;
    return keys;
  }
  // Only a real wait shows the screen first: what a look without waiting
  // takes was typed before anything new could be seen, and a key wait
  // counts only keys typed after it began.
  if (screen_ != nullptr && (timeout_ms != 0 || !input_is_terminal_)) Flush(*screen_);
  if (input_is_terminal_) {
    ReadInput(timeout_ms, keys);
    keys.unfinished = decoder_.Deadline().has_value();
  } else {
    ReadRedirected(keys);
  }
  if (HoldsKeys()) {
    held_.key_downs.insert(held_.key_downs.end(), keys.key_downs.begin(), keys.key_downs.end());
    held_.print_screens += keys.print_screens;
    keys.key_downs.clear();
    keys.print_screens = 0;
  } else if (!held_.key_downs.empty()) {
    keys.key_downs.insert(keys.key_downs.begin(), held_.key_downs.begin(), held_.key_downs.end());
    keys.print_screens += held_.print_screens;
    held_ = {};
  }
  return keys;
}

void TerminalInput::ReadInput(int timeout_ms, console::KeysRead& keys) {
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
        Deliver(events, keys);
        return;
      }
      if (wait < 0 || left < wait) wait = left;
    }
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    const int ready = WaitReady(fds, signals_.fd() >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) {
      keys.ended = true;
      return;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      while (const int sig = signals_.Take()) HandleSignal(sig);
      return;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(input_fd_, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMicros(), events);
        Deliver(events, keys);
        return;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // The terminal has gone (its other side closed): give back what can be
      // given back and end as a hangup would.
      HandleSignal(SIGHUP);
    }
    // Time is up; a sequence still inside its window is settled by a later wait.
    if (until >= 0 && NowMicros() >= until) return;
  }
}

void TerminalInput::ReadRedirected(console::KeysRead& keys) {
  for (;;) {
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    const int ready = WaitReady(fds, signals_.fd() >= 0 ? 2 : 1, -1);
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
      // A file or a pipe has Unix line ends: a line feed is Enter, and the
      // one after a carriage return belongs to it.
      const bool after_return = after_return_;
      after_return_ = byte == '\r';
      if (byte == '\n') {
        if (after_return) continue;
        byte = '\r';
      }
      keys.key_downs.emplace_back(console::Key{byte, 0});
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  input_ended_ = true;
  keys.ended = true;
}

}  // namespace terminal
