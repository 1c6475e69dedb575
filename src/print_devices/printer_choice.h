#ifndef ASTAVOLTRIX_PRINT_DEVICES_PRINTER_CHOICE_H_
#define ASTAVOLTRIX_PRINT_DEVICES_PRINTER_CHOICE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/waiter.h"
#include "errors/error_code.h"
#include "printer/printer_device.h"

namespace printer {

// Where the user asked the report to go; empty strings are not set.
struct PrinterRequest {
  std::string command_line;  // --printer NAME
  std::string lpdest_env;    // LPDEST
  std::string printer_env;   // PRINTER
};

// The request of this process: the command line's name and the environment.
PrinterRequest RequestFromEnvironment(std::string command_line_name);

struct PrinterTarget {
  enum class Kind { kNone, kDeviceFile, kServerDestination };
  Kind kind = Kind::kNone;
  std::string name;  // the node's path, or the destination's name
  friend bool operator==(const PrinterTarget&, const PrinterTarget&) = default;
};

// What the choice needs to know of the machine.
struct PrinterProbes {
  // Whether the node exists and opens for writing now.
  std::function<bool(std::string_view path)> device_opens;
  // The destination the print server's client library chooses for this
  // user, waiting through the waiter; nullopt when no server answers or it
  // names none.
  std::function<std::optional<std::string>(device::Waiter*)> server_choice;
};

// The probes of the running system.
PrinterProbes SystemProbes();

// The printer for the next report, the first of: the command line's name;
// LPDEST (else PRINTER) where it names a device file; the destination the
// print server's client library chooses (which reads LPDEST and PRINTER
// itself, then the lpoptions files, then asks the server); /dev/lp0, then
// /dev/usb/lp0, where it opens; none. A name with a '/' is a device file,
// any other a destination of the print server.
PrinterTarget ChoosePrinter(const PrinterRequest& request, const PrinterProbes& probes,
                            device::Waiter* waiter = nullptr);

// Whether this build can print to print-server destinations.
bool HasPrintServer();

// The printer device for a target, waiting through waiter; a
// destination without print-server support, or no target at all, gives a
// device that is never there. The job name is the title of the print
// server's jobs.
std::unique_ptr<PrinterDevice> MakePrinterDevice(const PrinterTarget& target,
                                                 const std::string& job_name = kReportJobName,
                                                 device::Waiter* waiter = nullptr);

// The device the channel writes to: the choice is made afresh at every
// open, so that a printer switched on, plugged in or set up after the
// program started is found by the next report.
class ChosenPrinterDevice final : public PrinterDevice {
 public:
  ChosenPrinterDevice(PrinterRequest request, PrinterProbes probes,
                      std::string job_name = kReportJobName, device::Waiter* waiter = nullptr)
      : request_(std::move(request)),
        probes_(std::move(probes)),
        job_name_(std::move(job_name)),
        waiter_(waiter) {}

  errors::ErrorCode Open() override;
  errors::ErrorCode Write(std::uint8_t byte) override;
  errors::ErrorCode Close() override;
  // The chosen printer's, once opened.
  TextEncoding encoding() const override;

 private:
  PrinterRequest request_;
  PrinterProbes probes_;
  std::string job_name_;
  device::Waiter* waiter_ = nullptr;
  std::unique_ptr<PrinterDevice> device_;
};

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_PRINTER_CHOICE_H_
