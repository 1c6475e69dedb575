#include "terminal/left_bytes.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "terminal/write_all.h"

namespace terminal {

void LeaveForTheTerminal(int fd, std::string_view bytes) {
  termios settings{};
  if (bytes.empty() || fd < 0 || tcgetattr(fd, &settings) != 0) return;
  // _Fork runs none of the C library's fork handlers, which makes it
  // async-signal-safe; the program ends right after anyway.
  if (_Fork() != 0) return;
  setsid();
  // Ended by any signal that would end a process, and by its default.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A pipe the program wrote to, or its connection to a print server, ends
  // with the program, not with this.
  if (fd > 0) close_range(0, static_cast<unsigned>(fd) - 1, 0);
  close_range(static_cast<unsigned>(fd) + 1, ~0U, 0);
  // Until the terminal takes them all, or is gone.
  WriteAll(fd, bytes);
  _exit(0);
}

void LeftBytes::Write(int fd, std::string_view bytes, device::Micros deadline) {
  if (length_ == 0 || fd != fd_) {
    if (WriteAll(fd, bytes, deadline) != WriteEnd::kOutOfTime || length_ != 0) return;
    fd_ = fd;
  }
  const std::size_t kept = std::min(bytes.size(), bytes_.size() - length_);
  std::copy_n(bytes.data(), kept, bytes_.data() + length_);
  length_ += kept;
}

void LeftBytes::Leave() const {
  LeaveForTheTerminal(fd_, std::string_view(bytes_.data(), length_));
}

}  // namespace terminal
