/*
 * Each switch changes a copy of the settings found and pushes both for undo only after tcsetattr
 * succeeds, so a failure leaves nothing to undo.
 */
#include "terminal/raw_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace terminal {

termios RawSettings(const termios& found, bool keep_output_processing) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  if (!keep_output_processing) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read blocks until one byte is there, then returns with no timer running.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::optional<CookedInput> EnterRawMode(int fd, UndoStack& undo, bool keep_output_processing) {
  termios found{};
  if (!isatty(fd) || tcgetattr(fd, &found) != 0) return std::nullopt;
  const termios raw = RawSettings(found, keep_output_processing);
  // TCSADRAIN lets written output leave under the old settings and keeps unread input, which
  // TCSAFLUSH would discard.
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return std::nullopt;
  undo.PushSettings(fd, found, raw);
  // Asked after the change: until it, while the output drained, keys were
  // still typed in the old mode. Only those that come in the instant
  // between are counted wrong.
  CookedInput cooked;
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) {
    cooked.count = static_cast<std::size_t>(waiting);
  }
  // With IGNCR set a carriage return is dropped before ICRNL could make it a line feed.
  cooked.line_feed_is_enter = (found.c_iflag & ICRNL) != 0 && (found.c_iflag & IGNCR) == 0;
  return cooked;
}

bool EnterRawOutput(int fd, UndoStack& undo) {
  termios found{};
  if (!isatty(fd) || tcgetattr(fd, &found) != 0) return false;
  termios raw = found;
  // Only OPOST changes: echo, line mode and signal keys stay as found.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
  undo.PushSettings(fd, found, raw);
  return true;
}

}  // namespace terminal
