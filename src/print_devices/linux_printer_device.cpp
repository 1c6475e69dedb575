#include "print_devices/linux_printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace printer {
namespace {

constexpr std::string_view kParallelPrinter = "/dev/lp0";
constexpr std::string_view kUsbPrinter = "/dev/usb/lp0";

// How long a printer that takes no data is waited for before it counts as
// not ready. It covers a printer still feeding a sheet or warming up.
constexpr auto kNotReadyAfter = std::chrono::seconds(5);
// The parallel-port driver has no poll of its own, so poll says "ready" at
// once while the printer still refuses the byte; then we wait this long
// before the next try instead of spinning.
constexpr auto kBusyPause = std::chrono::milliseconds(20);

// ENOSYS: what a user-mode emulator (qemu-aarch64) answers for a request it
// does not pass on, which a kernel answers with ENOTTY.
bool AnswersNoStatus(int error) { return error == ENOTTY || error == EINVAL || error == ENOSYS; }

int OpenNode(std::string_view path) {
  // Non-blocking, so that a printer that takes no data is waited for with a
  // bound of our own; no controlling terminal when a tty stands in.
  return ::open(path.data(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

}  // namespace

errors::ErrorCode ErrorForPrinterStatus(int status) {
  if ((status & LP_POUTPA) != 0) return errors::kOutOfPaper;
  if ((status & LP_PSELECD) == 0) return errors::kDeviceTimeout;
  if ((status & LP_PERRORP) == 0) return errors::kDeviceFault;
  return errors::kDeviceIoError;
}

errors::ErrorCode ErrorForWriteError(int error, bool has_status, std::optional<int> status) {
  if (error == ENOSPC) return errors::kOutOfPaper;
  if (error == ENODEV || error == ENXIO) return errors::kDeviceUnavailable;
  if (has_status) {
    return status ? ErrorForPrinterStatus(*status) : errors::kDeviceUnavailable;
  }
  // Without status lines an I/O error is all the report there is.
  return error == EIO ? errors::kDeviceIoError : errors::kDeviceUnavailable;
}

errors::ErrorCode LinuxPrinterDevice::Open() {
  if (fd_ >= 0) return errors::kNoError;
  std::string_view path = node_.empty() ? kParallelPrinter : std::string_view(node_);
  int fd = OpenNode(path);
  if (fd < 0 && errno == ENOENT && node_.empty()) {
    path = kUsbPrinter;
    fd = OpenNode(path);
  }
  // ENOENT: no printer node; ENXIO or ENODEV: no port behind it; EACCES,
  // EBUSY and the rest: it cannot be had.
  if (fd < 0) return errors::kDeviceUnavailable;

  struct stat node;
  if (::fstat(fd, &node) != 0 || !S_ISCHR(node.st_mode)) {
    ::close(fd);
    return errors::kDeviceUnavailable;
  }
  // Without LPABORT the drivers retry a faulty printer for ever; with it the
  // fault comes back from the write that meets it.
  bool has_status = true;
  if (::ioctl(fd, LPABORT, 1) != 0) {
    if (!AnswersNoStatus(errno)) {
      ::close(fd);
      return errors::kDeviceUnavailable;
    }
    has_status = false;
  }
  if (::isatty(fd)) {
    // A serial line or a terminal standing in for the printer: every byte
    // must pass as it is, no CR/LF translation, no flow-control characters
    // taken out. It belongs to someone else, so what it was set to is given
    // back at close.
    termios mode;
    bool raw = found_settings_.Take(fd);
    if (raw) {
      mode = found_settings_.found();
      ::cfmakeraw(&mode);
      raw = ::tcsetattr(fd, TCSANOW, &mode) == 0;
    }
    if (!raw) {
      found_settings_.Restore();
      ::close(fd);
      return errors::kDeviceUnavailable;
    }
  }
  fd_ = fd;
  has_status_ = has_status;
  path_ = path;
  return errors::kNoError;
}

errors::ErrorCode LinuxPrinterDevice::Write(std::uint8_t byte) {
  if (fd_ < 0) return errors::kDeviceUnavailable;
  const auto give_up = std::chrono::steady_clock::now() + kNotReadyAfter;
  bool poll_said_ready = false;
  for (;;) {
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return errors::kNoError;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return ErrorForFailedWrite(errno);

    // The printer took nothing: busy, or not ready at all.
    const auto now = std::chrono::steady_clock::now();
    if (now >= give_up) return errors::kDeviceTimeout;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - now);
    if (poll_said_ready)
      WaitForPrinter(std::min<std::chrono::milliseconds>(left, kBusyPause), true);
    poll_said_ready = WaitForPrinter(left, false);
  }
}

bool LinuxPrinterDevice::WaitForPrinter(std::chrono::milliseconds wait, bool pause) {
  device::Waiter alone;
  device::Waiter& waiter = waiter_ != nullptr ? *waiter_ : alone;
  const device::Micros until =
      device::DeadlineIn(std::chrono::duration_cast<std::chrono::microseconds>(wait).count());
  for (;;) {
    pollfd printer{fd_, POLLOUT, 0};
    const device::Waiter::Woken woken = waiter.Wait(&printer, pause ? 0 : 1, until);
    if (woken == device::Waiter::Woken::kSignal) {
      if (const int sig = waiter.ending()) {
        // The program ends here: the printer is let go first.
        (void)Close();
        device::EndForSignal(sig);
      }
      // A resize or a stop, acted on at the next key wait: the printer is
      // waited for as before.
      continue;
    }
    return woken == device::Waiter::Woken::kReady;
  }
}

errors::ErrorCode LinuxPrinterDevice::ErrorForFailedWrite(int error) const {
  std::optional<int> status;
  if (has_status_ && error != ENOSPC && error != ENODEV && error != ENXIO) {
    int lines = 0;
    if (::ioctl(fd_, LPGETSTATUS, &lines) == 0) status = lines;
  }
  return ErrorForWriteError(error, has_status_, status);
}

errors::ErrorCode LinuxPrinterDevice::Close() {
  if (fd_ < 0) return errors::kNoError;
  // The abort setting belongs to the driver, not to our descriptor: give the
  // next user of the printer the driver's patient default back.
  if (has_status_) ::ioctl(fd_, LPABORT, 0);
  found_settings_.Restore();
  ::close(fd_);
  fd_ = -1;
  has_status_ = false;
  path_ = {};
  // Every byte was written to the device already: nothing is left to fail.
  return errors::kNoError;
}

}  // namespace printer
