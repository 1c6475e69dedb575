#include "terminal/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string_view>

#include "print_devices/found_settings.h"
#include "terminal/left_bytes.h"
#include "terminal/undo_stack.h"
#include "terminal/write_all.h"

namespace terminal {
namespace {

// Those the program deals with at its waits although they do not end it.
constexpr std::array kJobSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// The stops that the kernel sends for the terminal's sake (OnTerminalStop).
constexpr std::array kTerminalStops = {SIGTTIN, SIGTTOU};
// Those that may come from the program's own code (a fault, abort): the
// handler cannot wait for a key wait, and restores the terminal itself.
constexpr std::array kCrashes = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

template <typename List>
bool In(const List& list, int sig) {
  return std::find(list.begin(), list.end(), sig) != list.end();
}

// A crash waits no longer than this for a terminal to take the restore
// bytes: one that reads nothing must not keep a crashed program alive.
constexpr device::Micros kCrashPatience = 200'000;

int write_fd = -1;
// Set by a handler before it writes to the pipe: the waiter looks at the
// pipe only when it is (device::Waiter::Look).
std::atomic<bool> arrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a handler may set it");
// The terminal whose foreground the program may be in; -1: none.
int job_terminal = -1;
const UndoStack* crash_undo = nullptr;
int crash_output = -1;
// Prepared before any crash, by the installation.
std::string_view crash_line_end;

struct sigaction previous[NSIG];
// Handled here, by OnSignal (whose bytes the waiter takes) or by OnCrash.
bool handled[NSIG];
bool crash_handled[NSIG];

// A descriptor of the pipe moved above the standard ones, close-on-exec.
int AboveStandard(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void OnSignal(int sig) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  if (write_fd >= 0) {
    arrived.store(true);
    ssize_t ignored = write(write_fd, &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

// The default action of sig (a stop), from inside its handler: blocked
// while the handler runs, it is let through once, and the handler is back
// by the time this returns.
void StopFromHandler(int sig) {
  struct sigaction stop {
  }, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, &mine);
  raise(sig);
  sigset_t set, before;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, &before);  // stopped here until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(sig, &mine, nullptr);
}

// SIGTTIN and SIGTTOU come for two reasons. The kernel sends them when the
// program touches its terminal from the background (reads it, changes its
// settings, writes to it under tostop) and makes that call again once the
// program is continued: the program must stop before the call is made
// again, and from the background it holds nothing of the terminal to give
// back. Another process may send them while the program is in the
// foreground: then, as with SIGTSTP, the terminal is given back first, at
// the waits.
void OnTerminalStop(int sig) {
  const int saved_errno = errno;
  if (job_terminal >= 0 && tcgetpgrp(job_terminal) == getpgrp()) {
    OnSignal(sig);
  } else {
    StopFromHandler(sig);
  }
  errno = saved_errno;
}

void OnCrash(int sig) {
  // Stopped, or on its way out, the program has given the terminal back
  // already: nothing is sent twice.
  if (crash_undo != nullptr && !crash_undo->given_back()) {
    // What the terminal does not take in time is left for it.
    LeftBytes left;
    const device::Micros deadline = DeadlineIn(kCrashPatience);
    if (crash_output >= 0) left.Write(crash_output, crash_line_end, deadline);
    crash_undo->UndoFromSignal(deadline, left);
    left.Leave();
  }
  // A terminal standing in for the printer is someone else's: its settings
  // go back too, which otherwise only the printer's close would do.
  printer::RestoreFoundSettingsFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Installs handler for sig, the one before kept to be given back. One
// call a signal: what the signal was set to is learnt as it is replaced.
void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, &previous[sig]);
}

bool WasIgnored(int sig) { return previous[sig].sa_handler == SIG_IGN; }

// Puts back what sig was set to before Handle.
void Unhandle(int sig) { sigaction(sig, &previous[sig], nullptr); }

}  // namespace

DefaultAction DefaultActionOf(int sig) {
  // Between the last standard signal and the first real-time one the C
  // library keeps numbers for itself.
  if (sig < 1 || sig > SIGRTMAX || (sig > SIGSYS && sig < SIGRTMIN)) return DefaultAction::kNone;
  switch (sig) {
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return DefaultAction::kStop;
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return DefaultAction::kIgnore;
    case SIGCONT:
      return DefaultAction::kContinue;
    default:
      return DefaultAction::kEnd;
  }
}

SignalWatch::~SignalWatch() {
  Uninstall();
  Close();
}

bool SignalWatch::Open() {
  if (read_fd_ >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    open_error_ = errno;
    return false;
  }
  read_fd_ = AboveStandard(fds[0]);
  write_fd = AboveStandard(fds[1]);
  if (read_fd_ < 0 || write_fd < 0) {
    open_error_ = errno;
    Close();
    return false;
  }
  open_error_ = 0;
  return true;
}

std::atomic<bool>* SignalWatch::arrived() { return &terminal::arrived; }

void SignalWatch::Close() {
  if (read_fd_ >= 0) close(read_fd_);
  if (write_fd >= 0) close(write_fd);
  read_fd_ = write_fd = -1;
}

void SignalWatch::Install(const UndoStack* undo, int output_fd, std::string_view line_end,
                          int terminal_fd) {
  if (installed_ || !Open()) return;
  job_terminal = terminal_fd;
  crash_undo = undo;
  crash_output = output_fd;
  crash_line_end = line_end;
  // Blocked while the handlers go in: a signal ignored at start is handled
  // for a moment before it is ignored again, and must not be seen meanwhile
  // (ignored again, one that came is discarded). Any other that comes
  // meanwhile finds its handler in place once they are let through.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    const DefaultAction action = DefaultActionOf(sig);
    handled[sig] = crash_handled[sig] = false;
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    if (In(kCrashes, sig)) {
      Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
      crash_handled[sig] = true;
    } else if (In(kTerminalStops, sig)) {
      // Ignored at start, a background program's use of the terminal goes
      // ahead without a stop: that choice is the caller's too.
      Handle(sig, OnTerminalStop, SA_RESTART);
      if (WasIgnored(sig)) {
        Unhandle(sig);
      } else {
        handled[sig] = true;
      }
    } else if (In(kJobSignals, sig)) {
      Handle(sig, OnSignal, SA_RESTART);
      handled[sig] = true;
      if (sig == SIGTSTP) can_stop_ = !WasIgnored(sig);
    } else if (action == DefaultAction::kEnd) {
      // One that ends the program but was ignored when it started (a hangup
      // under nohup, the keyboard's signals for a job in the background of
      // a shell without job control) stays ignored: that choice is the
      // caller's.
      Handle(sig, OnSignal, SA_RESTART);
      if (WasIgnored(sig)) {
        Unhandle(sig);
      } else {
        handled[sig] = true;
      }
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  installed_ = true;
}

void SignalWatch::Uninstall() {
  if (!installed_) return;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (handled[sig] || crash_handled[sig]) sigaction(sig, &previous[sig], nullptr);
    handled[sig] = crash_handled[sig] = false;
  }
  Close();
  crash_undo = nullptr;
  job_terminal = -1;
  installed_ = false;
}

void DieBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is to be ignored
}

void StopBySignal(int sig, bool whole_group) {
  struct sigaction action {
  }, mine{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, &mine);
  // Sent to the group, it stops this process too before kill returns: it is
  // the main thread, the one that takes keys, that the kernel gives a
  // process's signal to first.
  if (!whole_group || kill(0, sig) != 0) raise(sig);
  sigaction(sig, &mine, nullptr);
}

void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one. Read-only, an output stays
    // one that takes nothing: its writes fail (EBADF) as they would closed,
    // and a closed output is never a run that went well.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) close(null);
  }
}

}  // namespace terminal
