// Makes the print server's client library wait without end where it would
// wait a fixed second or more on its own (preloaded, LD_PRELOAD): the
// program must end promptly after an ending signal however long the
// library would wait, without counting on any of those waits to end. A
// poll of one socket with a timeout of 1000 ms or more, what the library's
// fixed waits are, waits without limit; each such wait first appends the
// line "wait" to the file named by ENDLESS_WAITS_LOG, so that a test knows
// the program is inside one. Every other poll is left as it is.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*PollFunction)(struct pollfd*, nfds_t, int);

static int IsSocket(int fd) {
  struct stat node;
  return fstat(fd, &node) == 0 && S_ISSOCK(node.st_mode);
}

static void Announce(void) {
  const char* log = getenv("ENDLESS_WAITS_LOG");
  if (log == NULL) return;
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = write(fd, "wait\n", 5);
  (void)ignored;
  close(fd);
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  static PollFunction real;
  if (!real) real = (PollFunction)dlsym(RTLD_NEXT, "poll");
  if (count == 1 && timeout >= 1000 && IsSocket(fds[0].fd)) {
    Announce();
    timeout = -1;
  }
  return real(fds, count, timeout);
}
