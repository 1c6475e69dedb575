#ifndef ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_
#define ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_

#include <cstdint>

#include "errors/error_code.h"

namespace printer {

// The printer itself, one byte at a time. A failure comes back as the
// run-time error it stands for (24, 25, 27, 57, 68); the channel raises it.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Opens the printer for raw writing; kNoError, or 68 when there is none.
  virtual errors::ErrorCode Open() = 0;
  virtual errors::ErrorCode Write(std::uint8_t byte) = 0;
  // Sends nothing; idempotent.
  virtual void Close() = 0;
};

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINTER_PRINTER_DEVICE_H_
