// Prints the calculator's report through the program's own printer channel
// and device, and says how each printout ended. Run under the fake printer.
//
//   print_probe report close report
//
// writes one line per printout: "ok column 0", or "error 27 column 15".
#include <cstdio>
#include <string_view>

#include "console/console.h"
#include "console/console_state.h"
#include "errors/raise_error.h"
#include "print_devices/linux_printer_device.h"
#include "printer/printer_channel.h"

namespace {

void PrintReport(console::Console& console) {
  console.UsePrinter();
  console.PrintText("Astavoltrix 0.9 Results", true);
  console.UsePrinter();
  console.PrintText("-----------------------", true);
  console.UsePrinter();
  console.PrintText("R1 = ", false);
  console.PrintReal(4.7f, true);
  console.UsePrinter();
  console.PrintText("R2 = ", false);
  console.PrintReal(47.0f, true);
  console.UsePrinter();
  console.PrintText("C1 = ", false);
  console.PrintReal(10.0f, true);
  console.UsePrinter();
  console.PrintText("Output frequency is ", false);
  console.PrintInteger(1, true);
  console.UsePrinter();
  console.PrintText("", true);
}

}  // namespace

int main(int argc, char** argv) {
  printer::LinuxPrinterDevice device;
  console::ConsoleState state(device);
  console::Console console(state);
  printer::PrinterChannel& channel = state.printer();
  for (int i = 1; i < argc; ++i) {
    const std::string_view action = argv[i];
    if (action == "close") {
      channel.Close();
      continue;
    }
    try {
      PrintReport(console);
      std::printf("ok column %d\n", channel.column());
    } catch (const errors::RuntimeError& error) {
      std::printf("error %d column %d\n", error.code, channel.column());
    }
  }
  channel.Close();
  return 0;
}
