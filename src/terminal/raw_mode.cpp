#include "terminal/raw_mode.h"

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
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool EnterRawMode(int fd, UndoStack& undo, bool keep_output_processing) {
  termios found{};
  if (!isatty(fd) || tcgetattr(fd, &found) != 0) return false;
  const termios raw = RawSettings(found, keep_output_processing);
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
  undo.PushSettings(fd, found, raw);
  return true;
}

bool EnterRawOutput(int fd, UndoStack& undo) {
  termios found{};
  if (!isatty(fd) || tcgetattr(fd, &found) != 0) return false;
  termios raw = found;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(fd, TCSADRAIN, &raw) != 0) return false;
  undo.PushSettings(fd, found, raw);
  return true;
}

}  // namespace terminal
