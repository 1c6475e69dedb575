/*
 * Checks how ChoosePrinter settles on one printer from the requested names, the server's answer
 * and the device nodes that open, and that it stops asking once a source has decided. The probes
 * are lambdas that record their calls, so the choice runs without a real server or device node.
 * One table covers the order of the sources; two shorter tests follow the case with no printer at
 * all through Open and Write.
 */
#include "print_devices/printer_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace printer {
namespace {

using Kind = PrinterTarget::Kind;

TEST(PrinterChoiceTest, FirstNamedOrFoundPrinterWins) {
  struct Case {
    const char* what;
    PrinterRequest request;  // --printer, LPDEST, PRINTER
    std::set<std::string> opening_nodes;
    // nullopt stands for no server, an empty string for a server that names no destination; in
    // both cases the choice goes on to the nodes.
    std::optional<std::string> server_choice;
    PrinterTarget expected;
    // False where --printer is given or the first name set in the environment is a device file; a
    // destination name from the environment still goes through the library.
    bool server_asked;
    bool nodes_probed;
  };
  const std::set<std::string> both = {"/dev/lp0", "/dev/usb/lp0"};
  const Case cases[] = {
      {"--printer over all",
       {"office", "hall", "cellar"},
       both,
       "default",
       {Kind::kServerDestination, "office"},
       false,
       false},
      {"--printer naming a device file",
       {"/dev/usb/lp3", "hall", ""},
       {},
       "default",
       {Kind::kDeviceFile, "/dev/usb/lp3"},
       false,
       false},
      {"LPDEST naming a device file",
       {"", "./lp", "hall"},
       both,
       "default",
       {Kind::kDeviceFile, "./lp"},
       false,
       false},
      {"PRINTER naming a device file",
       {"", "", "/dev/ttyS1"},
       both,
       "default",
       {Kind::kDeviceFile, "/dev/ttyS1"},
       false,
       false},
      // LPDEST comes first, so PRINTER's file is not looked at: the library
      // chooses by LPDEST.
      {"LPDEST's destination before PRINTER's file",
       {"", "hall", "/dev/ttyS1"},
       both,
       "hall",
       {Kind::kServerDestination, "hall"},
       true,
       false},
      {"the library's choice before the nodes",
       {"", "", "cellar"},
       both,
       "cellar",
       {Kind::kServerDestination, "cellar"},
       true,
       false},
      {"no server: the parallel port first",
       {},
       both,
       std::nullopt,
       {Kind::kDeviceFile, "/dev/lp0"},
       true,
       true},
      {"no server: the USB printer",
       {},
       {"/dev/usb/lp0"},
       std::nullopt,
       {Kind::kDeviceFile, "/dev/usb/lp0"},
       true,
       true},
      {"a server naming no destination",
       {},
       {"/dev/lp0"},
       "",
       {Kind::kDeviceFile, "/dev/lp0"},
       true,
       true},
      {"nothing at all", {}, {}, std::nullopt, {}, true, true},
  };
  device::Waiter waiter(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> probed;
    int server_asked = 0;
    PrinterProbes probes;
    probes.device_opens = [&](std::string_view path) {
      probed.emplace_back(path);
      // The set has no lookup by string_view, so the path is copied into a string.
      return c.opening_nodes.contains(std::string(path));
    };
    probes.server_choice = [&](device::Waiter* watched) {
      ++server_asked;
      // The library's waits go where the device's would.
      EXPECT_EQ(watched, &waiter);
      return c.server_choice;
    };
    EXPECT_EQ(ChoosePrinter(c.request, probes, &waiter), c.expected);
    // A count rather than a flag, so that asking a second time fails the test too.
    EXPECT_EQ(server_asked, c.server_asked ? 1 : 0);
    EXPECT_EQ(!probed.empty(), c.nodes_probed);
  }
}

TEST(PrinterChoiceTest, TheChosenDeviceAsksTheServerThroughItsWaiter) {
  PrinterProbes probes;
  device::Waiter waiter(42);
  // Starts null, so the comparison at the end also proves that the server was asked.
  device::Waiter* watched = nullptr;
  probes.device_opens = [](std::string_view) { return false; };
  probes.server_choice = [&](device::Waiter* asked) {
    watched = asked;
    return std::optional<std::string>();
  };
  ChosenPrinterDevice device({}, probes, kReportJobName, &waiter);
  EXPECT_EQ(device.Open(), errors::kDeviceUnavailable);
  EXPECT_EQ(watched, &waiter);
}

// Without a target, Write reports the same fault as the failed Open before it.
TEST(PrinterChoiceTest, NoTargetIsNeverThere) {
  auto device = MakePrinterDevice({});
  EXPECT_EQ(device->Open(), errors::kDeviceUnavailable);
  EXPECT_EQ(device->Write('x'), errors::kDeviceUnavailable);
}

}  // namespace
}  // namespace printer
