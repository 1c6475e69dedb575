/* The least a line editor can do per key: raw mode, read one byte, echo it
 * (Backspace as back, blank, back), until q. What a key costs at the
 * program's prompt is weighed against a key here. */
#include <termios.h>
#include <unistd.h>

int main(void) {
  struct termios saved, raw;
  char key;
  tcgetattr(0, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSAFLUSH, &raw);
  if (write(1, "R1 = ", 5) != 5) return 1;
  while (read(0, &key, 1) == 1 && key != 'q') {
    if (key == 127 || key == 8) {
      if (write(1, "\b \b", 3) != 3) break;
    } else if (write(1, &key, 1) != 1) {
      break;
    }
  }
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
