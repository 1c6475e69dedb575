#ifndef ASTAVOLTRIX_PRINT_DEVICES_LINUX_PRINTER_DEVICE_H_
#define ASTAVOLTRIX_PRINT_DEVICES_LINUX_PRINTER_DEVICE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "device/waiter.h"
#include "errors/error_code.h"
#include "print_devices/found_settings.h"
#include "printer/printer_device.h"

namespace printer {

// The first parallel printer of a Linux system: /dev/lp0, or /dev/usb/lp0
// where there is no /dev/lp0. Opened without blocking and with the driver told
// to give up at the first fault (LPABORT), so that every write either lands
// or comes back at once with the printer's report; a printer that only takes
// no data is waited for, up to kNotReadyAfter, and then counts as not ready.
class LinuxPrinterDevice final : public PrinterDevice {
 public:
  LinuxPrinterDevice() = default;
  // The printer behind one node, named by the user, instead of the search;
  // it waits through waiter (nullptr: one that watches no signals), and a
  // signal that ends the program ends it from there, the printer let go.
  explicit LinuxPrinterDevice(std::string node, device::Waiter* waiter = nullptr)
      : node_(std::move(node)), waiter_(waiter) {}
  ~LinuxPrinterDevice() override { (void)Close(); }
  LinuxPrinterDevice(const LinuxPrinterDevice&) = delete;
  LinuxPrinterDevice& operator=(const LinuxPrinterDevice&) = delete;

  errors::ErrorCode Open() override;
  errors::ErrorCode Write(std::uint8_t byte) override;
  errors::ErrorCode Close() override;

  // The node in use; empty while closed.
  std::string_view path() const { return path_; }

 private:
  errors::ErrorCode ErrorForFailedWrite(int error) const;
  // Waits up to `wait` for the printer to take data (pause: for the time
  // alone, the printer not asked). True when the printer said it would.
  bool WaitForPrinter(std::chrono::milliseconds wait, bool pause);

  int fd_ = -1;
  // Whether the node answers the printer status query. A tty or another
  // character device standing in for a printer does not.
  bool has_status_ = false;
  std::string_view path_;
  // A terminal's settings before the device made it raw.
  FoundSettings found_settings_;
  std::string node_;  // empty: the first of the two usual nodes
  device::Waiter* waiter_ = nullptr;
};

// What the printer's status lines (LPGETSTATUS) say about a write that
// failed: out of paper 27, off-line 24, fault line 25, anything else 57.
errors::ErrorCode ErrorForPrinterStatus(int status);

// The error for a write that failed with `error` (an errno value) on a node
// that has status lines or not; `status` is what the query gave, empty when it
// failed or was not made.
errors::ErrorCode ErrorForWriteError(int error, bool has_status, std::optional<int> status);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_LINUX_PRINTER_DEVICE_H_
