#ifndef ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_
#define ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_

#include <cstdint>

#include "errors/error_code.h"

namespace printer {

// How a printer takes characters beyond ASCII: a printer on a device file
// prints the PC's own code page, the print server takes UTF-8 text.
enum class TextEncoding { kCodePage437, kUtf8 };

// The titles under which a print server lists the two kinds of job.
inline constexpr char kReportJobName[] = "Astavoltrix report";
inline constexpr char kScreenJobName[] = "Astavoltrix screen";

// The printer itself, one byte at a time. A failure comes back as the
// run-time error it stands for (24, 25, 27, 57, 68); the channel raises it.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Opens the printer for raw writing; kNoError, or 68 when there is none.
  virtual errors::ErrorCode Open() = 0;
  virtual errors::ErrorCode Write(std::uint8_t byte) = 0;
  // Sends nothing more; idempotent. A print server's job is finished here:
  // one the server does not take whole is cancelled, and its fault given
  // (57, or 68 for a server that stopped answering); kNoError otherwise.
  virtual errors::ErrorCode Close() = 0;
  // What the open printer takes for the screen's characters. The report is
  // ASCII and goes unchanged either way.
  virtual TextEncoding encoding() const { return TextEncoding::kCodePage437; }
};

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_
