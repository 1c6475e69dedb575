#include "terminal/key_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/wait.h"

namespace terminal {
namespace {

void DeliverEvent(const InputEvent& event, console::KeysRead& keys) {
  if (event.kind == InputEvent::Kind::kKey) {
    keys.key_downs.emplace_back(event.key);
  } else if (event.kind == InputEvent::Kind::kKeyDownOnly) {
    keys.key_downs.emplace_back(std::nullopt);
  } else if (event.kind == InputEvent::Kind::kPrintScreen) {
    keys.key_downs.emplace_back(std::nullopt);
    ++keys.print_screens;
  }
}

}  // namespace

KeySource::KeySource(int input_fd, bool is_terminal, Hooks hooks)
    : input_fd_(input_fd), is_terminal_(is_terminal), hooks_(std::move(hooks)) {}

void KeySource::Deliver(const std::vector<InputEvent>& events, console::KeysRead& keys) {
  for (const InputEvent& event : events) {
    if (suspend_key_ && event.kind == InputEvent::Kind::kKey && event.key == *suspend_key_) {
      suspend_();
      continue;
    }
    DeliverEvent(event, keys);
  }
}

void KeySource::Feed(std::string_view bytes, Micros now, console::KeysRead& keys) {
  std::vector<InputEvent> events;
  decoder_.Feed(bytes, now, events);
  Deliver(events, keys);
}

void KeySource::Hold(console::KeysRead& keys) {
  if (hooks_.holds_keys && hooks_.holds_keys()) {
    held_.key_downs.insert(held_.key_downs.end(), keys.key_downs.begin(), keys.key_downs.end());
    held_.print_screens += keys.print_screens;
    keys.key_downs.clear();
    keys.print_screens = 0;
  } else if (!held_.key_downs.empty()) {
    keys.key_downs.insert(keys.key_downs.begin(), held_.key_downs.begin(), held_.key_downs.end());
    keys.print_screens += held_.print_screens;
    held_ = {};
  }
}

bool KeySource::SignalWaiting() const {
  // A signal that comes as the wait ends with input ready has its handler
  // run before the wait returns, too late for what the wait reports: it
  // came before the keys are read, and is dealt with first.
  if (signal_fd_ < 0) return false;
  pollfd signal{signal_fd_, POLLIN, 0};
  return WaitReady(&signal, 1, 0) > 0;
}

console::KeysRead KeySource::Pump(int timeout_ms) {
  console::KeysRead keys;
  TakeSignals();
  std::vector<InputEvent> early;
  early.swap(early_events_);
  Deliver(early, keys);
  if (input_ended_ || input_fd_ < 0) {
    keys.ended = input_ended_;
    return keys;
  }
  if (is_terminal_) {
    ReadTerminal(timeout_ms, keys);
    keys.unfinished = decoder_.Deadline().has_value();
  } else {
    ReadRedirected(keys);
  }
  Hold(keys);
  return keys;
}

void KeySource::ReadTerminal(int timeout_ms, console::KeysRead& keys) {
  const Micros start = NowMicros();
  const Micros until = timeout_ms < 0 ? -1 : start + Micros{timeout_ms} * 1000;
  for (;;) {
    const WaitStep step = StepWait(until, NowMicros(), keys);
    if (step.settled) return;
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    const int ready = WaitReady(fds, signal_fd_ >= 0 ? 2 : 1, step.wait);
    if (ready < 0 && errno != EINTR) {
      keys.ended = true;
      return;
    }
    if (ready > 0 && ((fds[1].revents & POLLIN) || SignalWaiting())) {
      TakeSignals();
      // While a repaint went out nothing was read: a key split around the
      // signal gets its whole window again, as after a stop.
      Resume(NowMicros());
      return;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(input_fd_, buffer, sizeof buffer);
      if (n > 0) {
        Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMicros(), keys);
        return;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // The terminal has gone: give back what can be given back and end as
      // a hangup would.
      if (hooks_.hung_up) hooks_.hung_up();
      input_ended_ = true;
      keys.ended = true;
      return;
    }
    // Time is up; a sequence still inside its window is settled by a later wait.
    if (until >= 0 && NowMicros() >= until) return;
  }
}

KeySource::WaitStep KeySource::StepWait(Micros until, Micros now, console::KeysRead& keys) {
  // -1: no limit; a limit already reached is a look without waiting.
  Micros wait = until < 0 ? -1 : std::max<Micros>(0, until - now);
  if (const auto deadline = decoder_.Deadline()) {
    const Micros left = *deadline - now;
    if (left <= 0) {
      std::vector<InputEvent> events;
      decoder_.Expire(now, events);
      Deliver(events, keys);
      return {0, true};
    }
    if (wait < 0 || left < wait) wait = left;
  }
  return {wait, false};
}

void KeySource::ReadRedirected(console::KeysRead& keys) {
  for (;;) {
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    const int ready = WaitReady(fds, signal_fd_ >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[1].revents & POLLIN) || SignalWaiting()) {
      TakeSignals();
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
