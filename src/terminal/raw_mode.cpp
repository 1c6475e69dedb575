#include "terminal/raw_mode.h"

#include <unistd.h>

namespace terminal {

bool RawMode::Enter(int fd) {
  if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return false;
  fd_ = fd;
  saved_valid_ = true;
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSADRAIN, &raw_) != 0) return false;
  active_ = true;
  return true;
}

void RawMode::Reenter() {
  if (!saved_valid_) return;
  // Settings may have been changed while we were stopped; take them as the
  // ones to give back.
  termios now{};
  if (tcgetattr(fd_, &now) == 0) saved_ = now;
  if (tcsetattr(fd_, TCSADRAIN, &raw_) == 0) active_ = true;
}

void RawMode::Restore() {
  if (!saved_valid_ || !active_) return;
  tcsetattr(fd_, TCSADRAIN, &saved_);
  active_ = false;
}

}  // namespace terminal
