/*
 * Runs ChoosePrinter over a table of requests and probe answers, checking the chosen target and
 * also which probes were called to reach it. The expected order is command line, PRINTER, LPDEST,
 * parallel port, USB port, server default. The probes are lambdas that record their calls in
 * locals made afresh for each row, so no count carries over. A second test covers the device made
 * for an empty target.
 */
#include "printer/printer_choice.h"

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
    PrinterRequest request;
    // Paths the device probe reports as opening; with an empty set each probed path fails.
    std::set<std::string> opening_nodes;
    // An empty string and nullopt are separate answers here, yet both must lead to the empty
    // target.
    std::optional<std::string> server_default;
    PrinterTarget expected;
  };
  const std::set<std::string> both = {"/dev/lp0", "/dev/usb/lp0"};
  const Case cases[] = {
      {"command line over all",
       {"office", "hall", "cellar"},
       both,
       "default",
       {Kind::kServerDestination, "office"}},
      {"command line device file",
       {"/dev/usb/lp3", "hall", ""},
       {},
       "default",
       {Kind::kDeviceFile, "/dev/usb/lp3"}},
      {"PRINTER over LPDEST",
       {"", "hall", "cellar"},
       both,
       "default",
       {Kind::kServerDestination, "hall"}},
      {"LPDEST", {"", "", "cellar"}, both, "default", {Kind::kServerDestination, "cellar"}},
      {"PRINTER naming a device file",
       {"", "./lp", ""},
       {},
       std::nullopt,
       {Kind::kDeviceFile, "./lp"}},
      {"parallel port first", {}, both, "default", {Kind::kDeviceFile, "/dev/lp0"}},
      {"USB printer", {}, {"/dev/usb/lp0"}, "default", {Kind::kDeviceFile, "/dev/usb/lp0"}},
      {"server default", {}, {}, "default", {Kind::kServerDestination, "default"}},
      {"server without a default", {}, {}, "", {}},
      {"nothing at all", {}, {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> probed;
    int server_asked = 0;
    PrinterProbes probes;
    probes.device_opens = [&](std::string_view path) {
      probed.emplace_back(path);
      return c.opening_nodes.contains(std::string(path));
    };
    probes.server_default = [&] {
      ++server_asked;
      return c.server_default;
    };
    EXPECT_EQ(ChoosePrinter(c.request, probes), c.expected);
    // A printer found earlier is not looked past: no probe beyond it runs.
    const bool named = !c.request.command_line.empty() || !c.request.printer_env.empty() ||
                       !c.request.lpdest_env.empty();
    if (named) {
      EXPECT_TRUE(probed.empty());
    }
    // The condition groups as (named || device file) ? 0 : 1. "USB printer" names nothing but
    // expects a device file, so 0 calls; "server default" expects exactly 1.
    EXPECT_EQ(server_asked, named || c.expected.kind == Kind::kDeviceFile ? 0 : 1);
  }
}

TEST(PrinterChoiceTest, NoTargetIsNeverThere) {
  auto device = MakePrinterDevice({});
  EXPECT_EQ(device->Open(), errors::kDeviceUnavailable);
  EXPECT_EQ(device->Write('x'), errors::kDeviceUnavailable);
}

}  // namespace
}  // namespace printer
