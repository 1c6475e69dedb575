#include "terminal/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "printer/found_settings.h"
#include "terminal/undo_stack.h"
#include "terminal/write_all.h"

namespace terminal {
namespace {

constexpr std::array kWatched = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array kCrashes = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Those that nohup and shells ignore for a program they mean to keep
// running; that choice is the caller's.
constexpr std::array kKeptIgnored = {SIGHUP, SIGINT, SIGQUIT};

// A crash waits no longer than this for a terminal to take the restore
// bytes: one that reads nothing must not keep a crashed program alive.
constexpr Micros kCrashPatience = 200'000;
// Cancels an escape sequence the crash may have cut in half, then the
// shell's prompt starts on a line of its own. Prepared here, once.
constexpr char kCrashLineEnd[] = "\x18\r\n";

int write_fd = -1;
const UndoStack* crash_undo = nullptr;
int crash_output = -1;

struct sigaction previous[NSIG];
bool handled[NSIG];

bool IgnoredAtStart(int sig) {
  struct sigaction found {};
  return sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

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
    ssize_t ignored = write(write_fd, &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

void OnCrash(int sig) {
  // Stopped, or on its way out, the program has given the terminal back
  // already: nothing is sent twice.
  if (crash_undo != nullptr && !crash_undo->given_back()) {
    if (crash_output >= 0) {
      std::string_view line_end(kCrashLineEnd, sizeof kCrashLineEnd - 1);
      WriteAll(crash_output, line_end, DeadlineIn(kCrashPatience));
    }
    crash_undo->UndoFromSignal(DeadlineIn(kCrashPatience));
  }
  // A terminal standing in for the printer is someone else's: its settings
  // go back too, which otherwise only the printer's close would do.
  printer::RestoreFoundSettingsFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, &previous[sig]);
}

}  // namespace

void SignalWatch::Install(const UndoStack* undo, int output_fd) {
  if (installed_) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = AboveStandard(fds[0]);
  write_fd = AboveStandard(fds[1]);
  if (read_fd_ < 0 || write_fd < 0) {
    if (read_fd_ >= 0) close(read_fd_);
    if (write_fd >= 0) close(write_fd);
    read_fd_ = write_fd = -1;
    return;
  }
  crash_undo = undo;
  crash_output = output_fd;
  can_stop_ = !IgnoredAtStart(SIGTSTP);
  for (int sig : kWatched) {
    handled[sig] =
        !(std::find(kKeptIgnored.begin(), kKeptIgnored.end(), sig) != kKeptIgnored.end() &&
          IgnoredAtStart(sig));
    if (handled[sig]) Handle(sig, OnSignal, SA_RESTART);
  }
  for (int sig : kCrashes) Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  installed_ = true;
}

void SignalWatch::Uninstall() {
  if (!installed_) return;
  for (int sig : kWatched) {
    if (handled[sig]) sigaction(sig, &previous[sig], nullptr);
    handled[sig] = false;
  }
  for (int sig : kCrashes) sigaction(sig, &previous[sig], nullptr);
  close(read_fd_);
  close(write_fd);
  read_fd_ = write_fd = -1;
  crash_undo = nullptr;
  installed_ = false;
}

int SignalWatch::Take() {
  unsigned char byte = 0;
  while (read_fd_ >= 0 && read(read_fd_, &byte, 1) == 1) {
    if (byte < NSIG && handled[byte]) return byte;
  }
  return 0;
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

void StopBySignal() {
  struct sigaction action {
  }, mine{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
}

void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) close(null);
  }
}

}  // namespace terminal
