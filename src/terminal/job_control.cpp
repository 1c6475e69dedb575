#include "terminal/job_control.h"

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "vt/clock.h"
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

JobControl::JobControl(Session& session, KeySource& keys, Hooks hooks)
    : session_(session), keys_(keys), hooks_(std::move(hooks)) {
  session_.set_other_signals([this](int sig) { Handle(sig); });
}

void JobControl::TakeSuspendKey() {
  if (!session_.input_is_terminal() || !session_.can_stop()) return;
  if (const std::optional<console::Key> key = SuspendKey(session_.input_fd())) {
    // On a terminal this key belongs to job control, which stops the whole
    // foreground job, as the key would without raw mode: the shell or make
    // that waits for the program stops with it, and the shell whose job it
    // is takes the terminal back.
    keys_.set_suspend_key(*key, [this] {
      Suspend(SIGTSTP, /*whole_job=*/true);
      Repaint();
    });
  }
}

void JobControl::Handle(int sig) {
  switch (sig) {
    case SIGWINCH:
      if (hooks_.resized) hooks_.resized();
      break;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      Suspend(sig, /*whole_job=*/false);
      break;
    case SIGCONT:
      Continued();
      break;
    default:
      return;
  }
  Repaint();
}

void JobControl::Suspend(int sig, bool whole_job) {
  session_.GiveBackForAWhile();
  continue_expected_ = true;
  StopBySignal(sig, whole_job);
  // Continued, or never stopped: in an orphaned process group the kernel
  // discards the stop and no continue follows. Either way the program runs
  // again, so it takes the terminal again at once.
  session_.TakeBack();
  // A key whose first bytes came just before the stop has its rest waiting
  // now: the time stopped does not count against its window.
  keys_.Resume(vt::NowMicros());
  if (hooks_.retake) hooks_.retake();
}

void JobControl::Continued() {
  if (continue_expected_) {
    continue_expected_ = false;
    return;
  }
  // Stopped from outside (SIGSTOP), or a second continue: whoever had the
  // terminal meanwhile may have changed its settings or its screen.
  session_.undo().ReapplySettings();
  keys_.Resume(vt::NowMicros());
  if (hooks_.retake) hooks_.retake();
}

}  // namespace terminal
