/* Writes a file's bytes to standard output in one write and ends: the least
 * a program can do to show a screen it was given. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char bytes[1 << 16];
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  ssize_t size = read(fd, bytes, sizeof bytes);
  close(fd);
  if (size < 0) return 1;
  return write(1, bytes, (size_t)size) == size ? 0 : 1;
}
