#include "print_devices/linux_printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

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

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A terminal named as the printer is someone else's: it is made raw for the
// printout and given back as it was, however the device is let go.
TEST(LinuxPrinterDeviceTest, ATerminalIsRawWhileOpenAndGivenBackAsFound) {
  struct Case {
    const char* what;
    std::function<void(std::optional<LinuxPrinterDevice>&)> let_go;
    bool device_let_go;  // else the process would end right after
  };
  const Case cases[] = {
      {"closed", [](std::optional<LinuxPrinterDevice>& device) { device->Close(); }, true},
      {"destroyed", [](std::optional<LinuxPrinterDevice>& device) { device.reset(); }, true},
      {"a crash handler",
       [](std::optional<LinuxPrinterDevice>&) { RestoreFoundSettingsFromSignal(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string path = ::ptsname(master);
    // The other user of the terminal, who must find it as it was.
    const int other = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    termios found;
    ASSERT_EQ(::tcgetattr(other, &found), 0);
    ASSERT_NE(found.c_lflag & ICANON, 0u);
    ASSERT_NE(found.c_oflag & OPOST, 0u);

    std::optional<LinuxPrinterDevice> device(std::in_place, path);
    ASSERT_EQ(device->Open(), errors::kNoError);
    termios during;
    ASSERT_EQ(::tcgetattr(other, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    for (char c : std::string("A\r\n")) ASSERT_EQ(device->Write(c), errors::kNoError);
    // The terminal passes the bytes on in its own time, maybe in pieces.
    std::string got;
    while (got.size() < 3) {
      pollfd ready{master, POLLIN, 0};
      ASSERT_EQ(::poll(&ready, 1, 10000), 1);
      char piece[8];
      const ssize_t n = ::read(master, piece, sizeof piece);
      ASSERT_GT(n, 0);
      got.append(piece, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "A\r\n");  // no line end translated

    c.let_go(device);
    termios after;
    ASSERT_EQ(::tcgetattr(other, &after), 0);
    EXPECT_TRUE(SameSettings(after, found));
    if (c.device_let_go) {
      // Given back once: what the other user sets later stays.
      ASSERT_EQ(::tcsetattr(other, TCSANOW, &during), 0);
      RestoreFoundSettingsFromSignal();
      device.reset();
      ASSERT_EQ(::tcgetattr(other, &after), 0);
      EXPECT_TRUE(SameSettings(after, during));
    }
    device.reset();
    ::close(other);
    ::close(master);
  }
}

}  // namespace
}  // namespace printer
