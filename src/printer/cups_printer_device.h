#ifndef ASTAVOLTRIX_PRINTER_CUPS_PRINTER_DEVICE_H_
#define ASTAVOLTRIX_PRINTER_CUPS_PRINTER_DEVICE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "errors/error_code.h"
#include "printer/printer_device.h"

typedef struct _http_s http_t;

namespace printer {

struct PrintServerLibrary;

// A destination of the print server: one job per report (or screen copy), created when the
// first byte comes, fed the bytes as they come and finished at Close. A
// job that faults is cancelled, so that nothing half printed waits in the
// queue; the next byte then starts a new job. No wait for the server lasts
// longer than kServerPatience without an answer, and none blocks for more
// than kWaitSlice at a time.
class CupsPrinterDevice final : public PrinterDevice {
 public:
  // Its waits watch `interruption` too, a slice at a time.
  explicit CupsPrinterDevice(std::string destination, std::string job_name = kReportJobName,
                             Interruption interruption = {})
      : destination_(std::move(destination)),
        job_name_(std::move(job_name)),
        interruption_(std::move(interruption)) {}
  ~CupsPrinterDevice() override { Close(); }
  CupsPrinterDevice(const CupsPrinterDevice&) = delete;
  CupsPrinterDevice& operator=(const CupsPrinterDevice&) = delete;

  errors::ErrorCode Open() override;
  errors::ErrorCode Write(std::uint8_t byte) override;
  void Close() override;
  TextEncoding encoding() const override { return TextEncoding::kUtf8; }

  // How long a server may leave a request unanswered; the same a busy
  // printer device gets.
  static constexpr std::chrono::seconds kServerPatience{5};
  static constexpr std::chrono::milliseconds kWaitSlice{250};

 private:
  errors::ErrorCode BeginJob();
  errors::ErrorCode CheckDestination();
  // Cancels the job, if any, and drops the connection; gives `error`.
  errors::ErrorCode Abandon(errors::ErrorCode error);
  void Disconnect();
  // Before each exchange with the server: its answer is due within the
  // patience from now.
  void Expect();
  errors::ErrorCode LastError() const;
  // After an exchange: when the wait was broken off for the program to end,
  // the connection is dropped (the server gives up a job whose data stops)
  // and the program ended.
  void EndIfInterrupted();
  static int KeepWaiting(http_t* http, void* device);

  std::string destination_;
  std::string job_name_;
  // Loaded at the first job, not when the device is made.
  const PrintServerLibrary* cups_ = nullptr;
  http_t* http_ = nullptr;
  int job_id_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  bool timed_out_ = false;
  Interruption interruption_;
  bool interrupted_ = false;
};

// The destination the print server's client library chooses for this user,
// as it does for lp; nullopt when it names none or the server does not
// answer within the patience. Its waits watch `interruption`; when that says
// the program is to end, it ends it once the connection is dropped.
std::optional<std::string> PrintServerChoice(const Interruption& interruption);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINTER_CUPS_PRINTER_DEVICE_H_
