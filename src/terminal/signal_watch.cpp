#include "terminal/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "terminal/undo_stack.h"

namespace terminal {
namespace {

constexpr std::array kWatched = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array kCrashes = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

int write_fd = -1;
const UndoStack* crash_undo = nullptr;
int crash_output = -1;

struct sigaction previous[NSIG];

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
  // The shell's prompt after us starts on a line of its own.
  if (crash_output >= 0) {
    ssize_t ignored = write(crash_output, "\r\n", 2);
    (void)ignored;
  }
  if (crash_undo != nullptr) crash_undo->UndoFromSignal();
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
  read_fd_ = fds[0];
  write_fd = fds[1];
  crash_undo = undo;
  crash_output = output_fd;
  for (int sig : kWatched) Handle(sig, OnSignal, SA_RESTART);
  for (int sig : kCrashes) Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  installed_ = true;
}

void SignalWatch::Uninstall() {
  if (!installed_) return;
  for (int sig : kWatched) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kCrashes) sigaction(sig, &previous[sig], nullptr);
  close(read_fd_);
  close(write_fd);
  read_fd_ = write_fd = -1;
  crash_undo = nullptr;
  installed_ = false;
}

int SignalWatch::Take() {
  unsigned char byte = 0;
  if (read_fd_ < 0 || read(read_fd_, &byte, 1) != 1) return 0;
  return byte;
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

}  // namespace terminal
