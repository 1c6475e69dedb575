#include "printer/linux_printer_device.h"

#include <gtest/gtest.h>
#include <linux/lp.h>

#include <cerrno>
#include <optional>

namespace printer {
namespace {

// Status lines of a ready printer: selected, no error, paper in, not busy.
constexpr int kReady = LP_PSELECD | LP_PERRORP;

TEST(LinuxPrinterDeviceTest, WriteErrorsBecomeTheirRunTimeErrors) {
  struct Case {
    int error;
    bool has_status;
    std::optional<int> status;
    errors::ErrorCode expected;
  };
  const Case cases[] = {
      {ENOSPC, true, std::nullopt, errors::kOutOfPaper},
      {EIO, true, kReady | LP_POUTPA, errors::kOutOfPaper},
      {EIO, true, LP_POUTPA, errors::kOutOfPaper},      // paper first, whatever else is low
      {EIO, true, LP_PERRORP, errors::kDeviceTimeout},  // off-line
      {EIO, true, 0, errors::kDeviceTimeout},           // off-line with the fault line low
      {EIO, true, LP_PSELECD, errors::kDeviceFault},
      {EIO, true, kReady, errors::kDeviceIoError},            // a fault the lines do not show
      {EIO, true, std::nullopt, errors::kDeviceUnavailable},  // the query failed too
      {ENODEV, true, kReady, errors::kDeviceUnavailable},
      {ENXIO, true, std::nullopt, errors::kDeviceUnavailable},
      {EIO, false, std::nullopt, errors::kDeviceIoError},
      {ENOSPC, false, std::nullopt, errors::kOutOfPaper},
      {ENODEV, false, std::nullopt, errors::kDeviceUnavailable},
      {EPIPE, false, std::nullopt, errors::kDeviceUnavailable},
      {EBADF, false, std::nullopt, errors::kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "errno " << c.error << ", status " << (c.status ? *c.status : -1));
    EXPECT_EQ(ErrorForWriteError(c.error, c.has_status, c.status), c.expected);
  }
}

TEST(LinuxPrinterDeviceTest, ClosedDeviceTakesNothing) {
  LinuxPrinterDevice device;
  EXPECT_EQ(device.Write('x'), errors::kDeviceUnavailable);
  EXPECT_EQ(device.path(), "");
  device.Close();
}

}  // namespace
}  // namespace printer
