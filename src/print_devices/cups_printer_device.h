#ifndef ASTAVOLTRIX_PRINT_DEVICES_CUPS_PRINTER_DEVICE_H_
#define ASTAVOLTRIX_PRINT_DEVICES_CUPS_PRINTER_DEVICE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "device/waiter.h"
#include "errors/error_code.h"
#include "print_devices/print_server_connection.h"
#include "printer/printer_device.h"

namespace printer {

struct PrintServerLibrary;

// A destination of the print server: one job per report (or screen copy),
// created when the first byte comes, fed a line at a time as each line ends
// and finished at Close. A job that faults is cancelled, so that nothing half
// printed waits in the queue; the next byte then starts a new job. No wait
// for the server lasts longer than the connection's patience without an
// answer, and a signal that ends the program ends every wait at once.
class CupsPrinterDevice final : public PrinterDevice {
 public:
  // It waits through waiter (nullptr: one that watches no signals).
  explicit CupsPrinterDevice(std::string destination, std::string job_name = kReportJobName,
                             device::Waiter* waiter = nullptr)
      : destination_(std::move(destination)), job_name_(std::move(job_name)), waiter_(waiter) {}
  ~CupsPrinterDevice() override { (void)Close(); }
  CupsPrinterDevice(const CupsPrinterDevice&) = delete;
  CupsPrinterDevice& operator=(const CupsPrinterDevice&) = delete;

  errors::ErrorCode Open() override;
  errors::ErrorCode Write(std::uint8_t byte) override;
  errors::ErrorCode Close() override;
  TextEncoding encoding() const override { return TextEncoding::kUtf8; }

 private:
  errors::ErrorCode BeginJob();
  errors::ErrorCode CheckDestination();
  // The line gathered so far, to the server.
  errors::ErrorCode SendLine();
  // Cancels the job, if any, and drops the connection; gives `error`.
  errors::ErrorCode Abandon(errors::ErrorCode error);
  // Drops the connection, noting whether the program is to end.
  void Disconnect();
  // The fault of an exchange that failed with the library's `last_error`.
  errors::ErrorCode Failure(int last_error) const;
  // After an exchange: when the wait was broken off for the program to end,
  // the connection is dropped (the server gives up a job whose data stops)
  // and the program ended.
  void EndIfInterrupted();

  std::string destination_;
  std::string job_name_;
  // Loaded at the first job, not when the device is made.
  const PrintServerLibrary* cups_ = nullptr;
  std::unique_ptr<PrintServerConnection> connection_;
  int job_id_ = 0;
  // The bytes of the line being printed: the server gets each line whole.
  std::string line_;
  device::Waiter* waiter_ = nullptr;
  bool interrupted_ = false;
};

// The destination the print server's client library chooses for this user,
// as it does for lp; nullopt when it names none or the server does not
// answer within the patience. It waits through waiter; a signal that ends
// the program ends it once the connection is dropped.
std::optional<std::string> PrintServerChoice(device::Waiter* waiter);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_CUPS_PRINTER_DEVICE_H_
