// A printer for tests, preloaded into the program (LD_PRELOAD). It takes over
// /dev/lp0 and /dev/usb/lp0 and nothing else: every other file goes to the C
// library as usual. The printer behind the node is set by the environment of
// the process under test:
//
//   FAKE_PRINTER_MODE        absent     no printer node (open: ENOENT)
//                            no_port    a node without a port (open: ENXIO)
//                            denied     a node we may not open (open: EACCES)
//                            not_char   a node that is a plain file
//                            ready      takes every byte (the default)
//                            paper_out  write: ENOSPC, status: paper out
//                            offline    write: EIO, status: not selected
//                            fault      write: EIO, status: fault line low
//                            other      write: EIO, status: nothing wrong
//                            gone       write: ENODEV
//                            no_report  write: EIO, the status query fails
//                            no_status  a character device that knows no printer
//                                       requests (ENOTTY); write: EIO
//                            busy       write: EAGAIN, poll: not writable
//   FAKE_PRINTER_NODE        lp0 (default) or usb: which of the two nodes exists
//   FAKE_PRINTER_FAIL_AFTER  bytes taken before the fault begins (default 0)
//   FAKE_PRINTER_BUSY_MS     busy only: how long the printer stays busy, from
//                            the first byte it refuses; unset: for ever
//   FAKE_PRINTER_POLL        always_ready: poll says writable at once even
//                            while busy, as for the parallel-port driver,
//                            which has no poll of its own
//   FAKE_PRINTER_OUT         file the printed bytes are appended to
//   FAKE_PRINTER_EVENTS      file that gets one line per open, close and
//                            printer request: "open /dev/lp0", "abort 1",
//                            "status", "abort 0", "close"
//
// The node is backed by /dev/null (a real character device, so fstat needs no
// faking), or by a memfd for not_char.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenAtFunction)(int, const char*, int, ...);
typedef int (*IoctlFunction)(int, unsigned long, ...);
typedef ssize_t (*WriteFunction)(int, const void*, size_t);
typedef int (*PollFunction)(struct pollfd*, nfds_t, int);
typedef int (*CloseFunction)(int);

static int printer_fd = -1;
static unsigned long bytes_taken = 0;
static int busy_started = 0;
static struct timespec busy_since;

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

static int RealOpen(const char* path, int flags, mode_t mode) {
  static OpenFunction real;
  if (!real) real = (OpenFunction)Next("open");
  return real(path, flags, mode);
}

static ssize_t RealWrite(int fd, const void* data, size_t size) {
  static WriteFunction real;
  if (!real) real = (WriteFunction)Next("write");
  return real(fd, data, size);
}

static int RealClose(int fd) {
  static CloseFunction real;
  if (!real) real = (CloseFunction)Next("close");
  return real(fd);
}

static const char* Setting(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value && *value ? value : fallback;
}

static int ModeIs(const char* mode) {
  return strcmp(Setting("FAKE_PRINTER_MODE", "ready"), mode) == 0;
}

static void Append(const char* variable, const void* data, size_t size) {
  const char* path = getenv(variable);
  if (!path || !*path) return;
  int saved = errno;
  int fd = RealOpen(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    RealWrite(fd, data, size);
    RealClose(fd);
  }
  errno = saved;
}

static void Event(const char* text) {
  char line[128];
  int length = snprintf(line, sizeof line, "%s\n", text);
  Append("FAKE_PRINTER_EVENTS", line, (size_t)length);
}

static int IsPrinterPath(const char* path) {
  return path && (strcmp(path, "/dev/lp0") == 0 || strcmp(path, "/dev/usb/lp0") == 0);
}

static const char* ExistingNode(void) {
  return strcmp(Setting("FAKE_PRINTER_NODE", "lp0"), "usb") == 0 ? "/dev/usb/lp0" : "/dev/lp0";
}

static int OpenPrinter(const char* path, int flags) {
  if (ModeIs("absent") || strcmp(path, ExistingNode()) != 0) {
    errno = ENOENT;
    return -1;
  }
  if (ModeIs("no_port")) {
    errno = ENXIO;
    return -1;
  }
  if (ModeIs("denied")) {
    errno = EACCES;
    return -1;
  }
  // The parallel-port driver lets one user at a time in.
  if (printer_fd >= 0) {
    errno = EBUSY;
    return -1;
  }
  int fd = ModeIs("not_char") ? memfd_create("fake-printer", MFD_CLOEXEC)
                              : RealOpen("/dev/null", flags & (O_ACCMODE | O_CLOEXEC), 0);
  if (fd < 0) return -1;
  printer_fd = fd;
  char text[64];
  snprintf(text, sizeof text, "open %s", path);
  Event(text);
  return fd;
}

static int OpenAny(const char* path, int flags, mode_t mode) {
  if (IsPrinterPath(path)) return OpenPrinter(path, flags);
  return RealOpen(path, flags, mode);
}

static mode_t ModeArgument(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAny(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAny(path, flags, mode);
}

int __open_2(const char* path, int flags) { return OpenAny(path, flags, 0); }
int __open64_2(const char* path, int flags) { return OpenAny(path, flags, 0); }

static int OpenAtAny(int directory, const char* path, int flags, mode_t mode) {
  if (IsPrinterPath(path)) return OpenPrinter(path, flags);
  static OpenAtFunction real;
  if (!real) real = (OpenAtFunction)Next("openat");
  return real(directory, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAtAny(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAtAny(directory, path, flags, mode);
}

int __openat_2(int directory, const char* path, int flags) {
  return OpenAtAny(directory, path, flags, 0);
}
int __openat64_2(int directory, const char* path, int flags) {
  return OpenAtAny(directory, path, flags, 0);
}

static int Faulty(void) {
  return !ModeIs("ready") &&
         bytes_taken >= strtoul(Setting("FAKE_PRINTER_FAIL_AFTER", "0"), NULL, 10);
}

// The status lines as the port shows them (linux/lp.h).
static int StatusLines(void) {
  const int ready = LP_PSELECD | LP_PERRORP;
  if (!Faulty()) return ready;
  if (ModeIs("paper_out")) return LP_POUTPA | LP_PSELECD;
  if (ModeIs("offline")) return LP_PERRORP;
  if (ModeIs("fault")) return LP_PSELECD;
  if (ModeIs("busy")) return ready | LP_PBUSY;
  return ready;
}

int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (fd == printer_fd && (request == LPABORT || request == LPGETSTATUS)) {
    if (ModeIs("no_status")) {
      errno = ENOTTY;
      return -1;
    }
    if (request == LPABORT) {
      Event((long)argument ? "abort 1" : "abort 0");
      return 0;
    }
    Event("status");
    if (ModeIs("no_report")) {
      errno = EIO;
      return -1;
    }
    *(int*)argument = StatusLines();
    return 0;
  }
  static IoctlFunction real;
  if (!real) real = (IoctlFunction)Next("ioctl");
  return real(fd, request, argument);
}

static long MillisecondsSince(const struct timespec* start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start->tv_sec) * 1000L + (now.tv_nsec - start->tv_nsec) / 1000000L;
}

// Busy with FAKE_PRINTER_BUSY_MS: milliseconds until the printer takes data
// again (0 once it does); busy for ever: -1.
static long BusyLeft(void) {
  const char* limit = getenv("FAKE_PRINTER_BUSY_MS");
  if (!busy_started) {
    clock_gettime(CLOCK_MONOTONIC, &busy_since);
    busy_started = 1;
  }
  if (!limit || !*limit) return -1;
  long left = strtol(limit, NULL, 10) - MillisecondsSince(&busy_since);
  return left > 0 ? left : 0;
}

static void SleepMilliseconds(long milliseconds) {
  struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

ssize_t write(int fd, const void* data, size_t size) {
  if (fd != printer_fd) return RealWrite(fd, data, size);
  if (Faulty()) {
    if (ModeIs("busy")) {
      if (BusyLeft() != 0) {
        errno = EAGAIN;
        return -1;
      }
    } else {
      errno = ModeIs("paper_out") ? ENOSPC : ModeIs("gone") ? ENODEV : EIO;
      return -1;
    }
  }
  Append("FAKE_PRINTER_OUT", data, size);
  bytes_taken += size;
  return (ssize_t)size;
}

// glibc declares fds write-only; it is read here as poll itself reads it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
int poll(struct pollfd* fds, nfds_t count, int timeout) {
  static PollFunction real;
  if (!real) real = (PollFunction)Next("poll");
  nfds_t printer = count;
  for (nfds_t i = 0; i < count; ++i) {
    if (printer_fd >= 0 && fds[i].fd == printer_fd) printer = i;
  }
  if (printer == count) return real(fds, count, timeout);

  // Milliseconds until the printer takes data; -1: not within any wait.
  long left = ModeIs("busy") && Faulty() ? BusyLeft() : 0;
  if (strcmp(Setting("FAKE_PRINTER_POLL", ""), "always_ready") == 0) left = 0;
  const int printer_ready = left == 0 || (left > 0 && (timeout < 0 || left <= timeout));
  long wait = printer_ready ? left : timeout;
  // The other descriptors (a program's signal pipe) are watched for real
  // while the printer keeps it waiting.
  struct pollfd others[8];
  nfds_t other_count = 0;
  for (nfds_t i = 0; i < count && other_count < 8; ++i) {
    if (i != printer) others[other_count++] = fds[i];
  }
  int ready = 0;
  if (other_count > 0) {
    ready = real(others, other_count, (int)wait);
    if (ready < 0) return ready;
    for (nfds_t i = 0, j = 0; i < count; ++i) {
      if (i != printer) fds[i].revents = others[j++].revents;
    }
  } else if (wait > 0) {
    SleepMilliseconds(wait);
  }
  fds[printer].revents = 0;
  // Woken by another descriptor first: the printer is ready only if it was.
  if (printer_ready && (ready == 0 || left == 0)) {
    fds[printer].revents = fds[printer].events & POLLOUT;
    ++ready;
  }
  return ready;
}

int close(int fd) {
  if (fd == printer_fd && fd >= 0) {
    printer_fd = -1;
    Event("close");
  }
  return RealClose(fd);
}
