// Preloaded into the tests' print server (LD_PRELOAD): a write that finds
// its file system full says so only after a pause, as on a loaded server,
// where a client has sent the whole of a short document before the server
// gets to it. The server then refuses the document in its answer at the
// end, not while the data is still coming. Every other write is left as it
// is.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*WriteFunction)(int, const void*, size_t);

// Far longer than a client takes to send a report, far shorter than its
// patience for an answer.
static const struct timespec kPause = {0, 300 * 1000 * 1000};

ssize_t write(int fd, const void* bytes, size_t count) {
  static WriteFunction real;
  if (!real) real = (WriteFunction)dlsym(RTLD_NEXT, "write");
  const ssize_t written = real(fd, bytes, count);
  if (written < 0 && errno == ENOSPC) {
    nanosleep(&kPause, NULL);
    errno = ENOSPC;
  }
  return written;
}
