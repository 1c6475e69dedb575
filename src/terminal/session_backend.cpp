#include "terminal/session_backend.h"

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/signal_watch.h"

namespace terminal {
namespace {

// The key that the terminal's suspend character gives; none when the
// terminal has none.
std::optional<console::Key> SuspendKey(int input_fd) {
  termios found{};
  if (tcgetattr(input_fd, &found) != 0) return std::nullopt;
  const cc_t suspend = found.c_cc[VSUSP];
  if (suspend == _POSIX_VDISABLE) return std::nullopt;
  vt::KeyDecoder decoder;
  std::vector<vt::InputEvent> events;
  decoder.Feed(std::string(1, static_cast<char>(suspend)), 0, events);
  if (events.size() != 1 || events[0].kind != vt::InputEvent::Kind::kKey) return std::nullopt;
  return events[0].key;
}

}  // namespace

void SessionBackend::TakeSuspendKey() {
  if (!session_.input_is_terminal() || !session_.can_stop()) return;
  // On a terminal this key belongs to job control.
  keys_.stream().set_suspend_key(SuspendKey(session_.input_fd()));
}

void SessionBackend::ActOnSignals() {
  const device::SignalEvents events = session_.waiter().TakeEvents();
  if (events.ending != 0) session_.EndBySignal(events.ending);
  if (!events.any()) return;
  // A stop sent to the program alone stops it alone.
  if (events.stop != 0) Suspend(events.stop, /*whole_job=*/false);
  if (events.continued) Continued();
  if (events.resized) Resized();
  Repaint();
}

console::KeysRead SessionBackend::Pump(int timeout_ms) {
  for (;;) {
    // What came since the last wait (during a write, a printout) first.
    session_.waiter().Look();
    ActOnSignals();
    KeyReader::Read read = keys_.Pump(timeout_ms);
    if (read.hung_up) {
      // The terminal has gone: give back what can be given back and end as
      // a hangup would.
      session_.EndBySignal(SIGHUP);
    }
    if (keys_.stream().TakeSuspend()) {
      // The suspend key stops the whole foreground job, as the terminal's
      // own suspend character would without raw mode: the shell or make
      // that waits for the program stops with it, and the shell whose job
      // it is takes the terminal back.
      Suspend(SIGTSTP, /*whole_job=*/true);
      Repaint();
    }
    if (read.signalled) {
      ActOnSignals();
      // While a repaint went out nothing was read: a key split around the
      // signal gets its whole window again, as after a stop.
      keys_.stream().Resume(device::NowMicros());
      // Input read a byte at a time is read as the program asks for a
      // key: a signal is no answer.
      if (!keys_.decodes() && read.keys.key_downs.empty() && !read.keys.ended) continue;
    }
    keys_.stream().Hold(HoldsKeys(), read.keys);
    return read.keys;
  }
}

void SessionBackend::Pause(int milliseconds) {
  const device::Micros until = device::DeadlineIn(device::Micros{milliseconds} * 1000);
  while (session_.waiter().Pause(until) == device::Waiter::Woken::kSignal) {
    session_.EndIfEnding();
  }
}

void SessionBackend::Suspend(int sig, bool whole_job) {
  session_.GiveBackForAWhile();
  continue_expected_ = true;
  StopBySignal(sig, whole_job);
  // Continued, or never stopped: in an orphaned process group the kernel
  // discards the stop and no continue follows. Either way the program runs
  // again, so it takes the terminal again at once.
  session_.TakeBack();
  // A key whose first bytes came just before the stop has its rest waiting
  // now: the time stopped does not count against its window.
  keys_.stream().Resume(device::NowMicros());
  Retake();
}

void SessionBackend::Continued() {
  if (continue_expected_) {
    continue_expected_ = false;
    return;
  }
  // Stopped from outside (SIGSTOP), or a second continue: whoever had the
  // terminal meanwhile may have changed its settings or its screen.
  session_.undo().ReapplySettings();
  keys_.stream().Resume(device::NowMicros());
  Retake();
}

}  // namespace terminal
