#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "errors/program_end.h"
#include "terminal/clock.h"
#include "terminal/raw_mode.h"
#include "terminal/wait.h"

namespace terminal {
namespace {

void Deliver(const InputEvent& event, console::KeysRead& keys) {
  if (event.kind == InputEvent::Kind::kKey) {
    keys.key_downs.emplace_back(event.key);
  } else if (event.kind == InputEvent::Kind::kKeyDownOnly) {
    keys.key_downs.emplace_back(std::nullopt);
  } else if (event.kind == InputEvent::Kind::kPrintScreen) {
    keys.key_downs.emplace_back(std::nullopt);
    ++keys.print_screens;
  }
}

// A full terminal gets this long to take more before a write tries again.
constexpr Micros kWriteRetry = 100'000;

// A program on its way out waits no longer than this for a terminal to take
// the bytes that restore it: long enough for one that reads again at once,
// short enough that one that reads nothing does not keep the program alive.
constexpr Micros kRestorePatience = 300'000;

bool EndsTheProgram(int sig) { return sig != SIGWINCH && sig != SIGTSTP && sig != SIGCONT; }

// A description of the output of its own, opened not to block: a write can
// then wait for the terminal and for the signal pipe together, while the
// description the shell shares with us keeps its own flags. Only for what
// can block (a terminal, a pipe); -1 where it cannot be opened again.
int OwnOutput(int fd) {
  struct stat found {};
  if (fstat(fd, &found) != 0 || !(S_ISCHR(found.st_mode) || S_ISFIFO(found.st_mode))) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own >= 0 && own <= 2) {
    const int moved = fcntl(own, F_DUPFD_CLOEXEC, 3);
    close(own);
    own = moved;
  }
  return own;
}

// The key that the terminal's suspend character gives; none when the
// terminal has none.
std::optional<console::Key> SuspendKey(int input_fd) {
  termios found{};
  if (tcgetattr(input_fd, &found) != 0) return std::nullopt;
  const cc_t suspend = found.c_cc[VSUSP];
  if (suspend == _POSIX_VDISABLE) return std::nullopt;
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed(std::string(1, static_cast<char>(suspend)), 0, events);
  if (events.size() != 1 || events[0].kind != InputEvent::Kind::kKey) return std::nullopt;
  return events[0].key;
}

}  // namespace

TerminalInput::TerminalInput(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      inherited_output_fd_(output_fd),
      input_is_terminal_(isatty(input_fd) == 1) {
  if (const int own = OwnOutput(output_fd); own >= 0) output_fd_ = own;
}

TerminalInput::~TerminalInput() {
  if (output_fd_ != inherited_output_fd_) close(output_fd_);
}

bool TerminalInput::EnterRawInput(bool keep_output_processing) {
  if (!input_is_terminal_) return true;
  suspend_key_ = SuspendKey(input_fd_);
  return EnterRawMode(input_fd_, undo_, keep_output_processing);
}

void TerminalInput::WatchSignals(int crash_output_fd) {
  signals_.Install(&undo_, crash_output_fd);
  if (!signals_.can_stop()) suspend_key_.reset();
}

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

void TerminalInput::Write(std::string_view bytes) {
  const bool own_output = output_fd_ != inherited_output_fd_;
  const bool outer = !writing_;
  writing_ = true;
  while (!bytes.empty()) {
    // The inherited description blocks: wait for room first, so that a
    // signal is seen at least between the pieces.
    bool wait = !own_output;
    if (!wait) {
      const ssize_t n = write(output_fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || errno != EAGAIN) break;  // the terminal is gone
      wait = true;
    }
    pollfd fds[2] = {{output_fd_, POLLOUT, 0}, {signals_.fd(), POLLIN, 0}};
    const int ready = WaitReady(fds, signals_.fd() >= 0 ? 2 : 1, -1);
    if (ready > 0 && (fds[1].revents & POLLIN)) TakeSignalsDeferred();
    if (!own_output && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(output_fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  if (outer) writing_ = false;
}

void TerminalInput::WriteUrgently(std::string_view bytes) {
  const Micros until = NowMicros() + kRestorePatience;
  while (!bytes.empty()) {
    const Micros left = until - NowMicros();
    if (left <= 0) return;
    pollfd ready{output_fd_, POLLOUT, 0};
    if (WaitReady(&ready, 1, left) <= 0) continue;
    const ssize_t n = write(output_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      return;
    }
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
  undo_.Redo([this](std::string_view bytes) { Write(bytes); });
  // A key whose first bytes came just before the stop has its rest waiting
  // now: the time stopped does not count against its window.
  decoder_.Resume(NowMicros());
  Retake();
}

void TerminalInput::GiveBack(bool may_throw) {
  if (released_) return;
  AppendLastWords(out_);
  may_throw_ = may_throw;
  UndoModes();
  undo_.Clear();
  released_ = true;
  signals_.Uninstall();
}

void TerminalInput::Release(const console::Screen& screen) {
  if (released_) return;
  screen_ = &screen;
  GiveBack(true);
}

void TerminalInput::EndBySignal(int sig) {
  ending_signal_ = sig;
  if (!released_) {
    // Whatever else was on its way to the terminal stays unsent: the
    // terminal may read nothing, and the program ends now. A write cut
    // short may have left the terminal inside a sequence, which CAN ends.
    std::string bytes;
    if (writing_) {
      bytes = "\x18";
    } else if (!undo_.given_back()) {
      AppendLastWords(out_);
      bytes = out_;
      AppendFarewell(bytes);
    }
    undo_.Undo([&bytes](std::string_view undo) { bytes += undo; }, UndoStack::Settle::kNow);
    WriteUrgently(bytes);
    undo_.Clear();
    released_ = true;
    signals_.Uninstall();
  }
  // In a destructor nothing may be thrown; every owner of the program's
  // state has closed what it holds by then.
  if (!may_throw_) DieBySignal(sig);
  // The program ends as that signal would have ended it once every owner of
  // its state has closed what it holds.
  throw errors::ProgramEnd{128 + sig, sig};
}

void TerminalInput::Suspend() {
  UndoModes();
  continue_expected_ = true;
  StopBySignal();
  // Continued, or never stopped: in an orphaned process group the kernel
  // discards the stop and no continue follows. Either way the program runs
  // again, so it takes the terminal again at once.
  RedoModes();
}

void TerminalInput::Continued() {
  if (continue_expected_) {
    continue_expected_ = false;
    return;
  }
  // Stopped from outside (SIGSTOP), or a second continue: whoever had the
  // terminal meanwhile may have changed its settings or its screen.
  undo_.ReapplySettings();
  decoder_.Resume(NowMicros());
  Retake();
}

void TerminalInput::HandleSignal(int sig) {
  switch (sig) {
    case SIGWINCH:
      Resized();
      break;
    case SIGTSTP:
      Suspend();
      break;
    case SIGCONT:
      Continued();
      break;
    default:
      // SIGTERM, SIGHUP, SIGINT, SIGQUIT from outside.
      EndBySignal(sig);
  }
  if (screen_ != nullptr) Flush(*screen_);
}

void TerminalInput::TakeSignalsDeferred() {
  while (const int sig = signals_.Take()) {
    if (EndsTheProgram(sig)) EndBySignal(sig);
    deferred_signals_.push_back(sig);
  }
}

void TerminalInput::HandleDeferred() {
  std::vector<int> deferred;
  deferred.swap(deferred_signals_);
  for (int sig : deferred) HandleSignal(sig);
}

bool TerminalInput::SettleSignals() {
  if (ending_signal_ != 0) return true;
  try {
    HandleDeferred();
    while (const int sig = signals_.Take()) {
      if (EndsTheProgram(sig)) {
        ending_signal_ = sig;
        return true;
      }
      HandleSignal(sig);
    }
  } catch (const errors::ProgramEnd&) {
    // A signal that ends the program came while a repaint waited for the
    // terminal; the terminal is given back already.
  }
  return ending_signal_ != 0;
}

void TerminalInput::DeliverKeys(const std::vector<InputEvent>& events, console::KeysRead& keys) {
  for (const InputEvent& event : events) {
    if (suspend_key_ && event.kind == InputEvent::Kind::kKey && event.key == *suspend_key_) {
      // On a terminal this key belongs to job control.
      Suspend();
      if (screen_ != nullptr) Flush(*screen_);
      continue;
    }
    Deliver(event, keys);
  }
}

console::KeysRead TerminalInput::Pump(int timeout_ms) {
  console::KeysRead keys;
  HandleDeferred();
  std::vector<InputEvent> early;
  early.swap(early_events_);
  DeliverKeys(early, keys);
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
        DeliverKeys(events, keys);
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
      // While a repaint went out nothing was read: a key split around the
      // signal gets its whole window again, as after a stop.
      decoder_.Resume(NowMicros());
      return;
    }
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(input_fd_, buffer, sizeof buffer);
      if (n > 0) {
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMicros(), events);
        DeliverKeys(events, keys);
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
