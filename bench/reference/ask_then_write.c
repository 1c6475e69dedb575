/* The C program writing the same bytes as write_bytes, but asking the
 * terminal first what the program asks it at start (where its cursor is,
 * the kitty keyboard protocol, the primary device attributes) and reading
 * the answers up to the device attributes' final "c": what the round trip
 * of that handshake costs a program that does nothing else. The file's
 * bytes begin with the same query, which is not sent twice. */
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char bytes[1 << 16];
  static const char query[] = "\033[6n\033[?u\033[c";
  struct termios saved, raw;
  char answer[256];
  int seen_attributes = 0;
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  ssize_t size = read(fd, bytes, sizeof bytes);
  close(fd);
  if (size < 0) return 1;
  tcgetattr(0, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  if (write(1, query, sizeof query - 1) != (ssize_t)(sizeof query - 1)) return 1;
  /* The device attributes answer "ESC [ ? ... c" comes last. */
  while (!seen_attributes) {
    ssize_t n = read(0, answer, sizeof answer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (answer[i] == 'c') seen_attributes = 1;
    }
  }
  const char* rest = bytes;
  if (size >= (ssize_t)(sizeof query - 1) && memcmp(bytes, query, sizeof query - 1) == 0) {
    rest += sizeof query - 1;
    size -= (ssize_t)(sizeof query - 1);
  }
  ssize_t written = write(1, rest, (size_t)size);
  tcsetattr(0, TCSANOW, &saved);
  return written == size ? 0 : 1;
}
