#include "terminal/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "terminal/raw_mode.h"

namespace terminal {
namespace {

constexpr std::array kWatched = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array kCrashes = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

int write_fd = -1;
RawMode* crash_raw = nullptr;
int crash_output = -1;
// Fixed storage, so that the crash handler touches no heap.
char crash_bytes[128];
std::size_t crash_length = 0;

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
  if (crash_output >= 0 && crash_length > 0) {
    ssize_t ignored = write(crash_output, crash_bytes, crash_length);
    (void)ignored;
  }
  if (crash_raw != nullptr) crash_raw->Restore();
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

void SignalWatch::Install(RawMode* raw, const std::string& restore_bytes, int output_fd) {
  if (installed_) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_fd_ = fds[0];
  write_fd = fds[1];
  crash_raw = raw;
  crash_output = output_fd;
  SetRestoreBytes(restore_bytes);
  for (int sig : kWatched) Handle(sig, OnSignal, SA_RESTART);
  for (int sig : kCrashes) Handle(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  installed_ = true;
}

void SignalWatch::SetRestoreBytes(const std::string& restore_bytes) {
  crash_length = std::min(restore_bytes.size(), sizeof crash_bytes);
  std::memcpy(crash_bytes, restore_bytes.data(), crash_length);
}

void SignalWatch::Uninstall() {
  if (!installed_) return;
  for (int sig : kWatched) sigaction(sig, &previous[sig], nullptr);
  for (int sig : kCrashes) sigaction(sig, &previous[sig], nullptr);
  close(read_fd_);
  close(write_fd);
  read_fd_ = write_fd = -1;
  crash_raw = nullptr;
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
