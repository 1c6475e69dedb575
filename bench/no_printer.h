#ifndef ASTAVOLTRIX_BENCH_NO_PRINTER_H_
#define ASTAVOLTRIX_BENCH_NO_PRINTER_H_

#include <cstdint>

#include "errors/error_code.h"
#include "printer/printer_device.h"

namespace bench {

// The benchmarks print nothing: a printer that is never there, for the
// program state they paint on.
class NoPrinter : public printer::PrinterDevice {
 public:
  errors::ErrorCode Open() override { return errors::kDeviceUnavailable; }
  errors::ErrorCode Write(std::uint8_t) override { return errors::kDeviceUnavailable; }
  errors::ErrorCode Close() override { return errors::kNoError; }
};

}  // namespace bench

#endif  // ASTAVOLTRIX_BENCH_NO_PRINTER_H_
