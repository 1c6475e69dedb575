#include "print_devices/printer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "print_devices/linux_printer_device.h"

#if ASTAVOLTRIX_PRINT_SERVER
#include "print_devices/cups_printer_device.h"
#endif

namespace printer {
namespace {

constexpr std::string_view kDeviceNodes[] = {"/dev/lp0", "/dev/usb/lp0"};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

PrinterTarget Named(const std::string& name) {
  // Print-server destination names never hold a '/'; paths always do.
  const auto kind = name.find('/') != std::string::npos ? PrinterTarget::Kind::kDeviceFile
                                                        : PrinterTarget::Kind::kServerDestination;
  return {kind, name};
}

bool DeviceOpens(std::string_view path) {
  const std::string node(path);
  // Non-blocking, as the device itself opens it: a printer that takes no
  // data must not hold the choice up.
  const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A printer that is never there: the fault path of a missing printer.
class NoPrinterDevice final : public PrinterDevice {
 public:
  errors::ErrorCode Open() override { return errors::kDeviceUnavailable; }
  errors::ErrorCode Write(std::uint8_t) override { return errors::kDeviceUnavailable; }
  errors::ErrorCode Close() override { return errors::kNoError; }
};

}  // namespace

PrinterRequest RequestFromEnvironment(std::string command_line_name) {
  return {std::move(command_line_name), Environment("LPDEST"), Environment("PRINTER")};
}

PrinterProbes SystemProbes() {
  PrinterProbes probes;
  probes.device_opens = DeviceOpens;
#if ASTAVOLTRIX_PRINT_SERVER
  probes.server_choice = PrintServerChoice;
#else
  probes.server_choice = [](device::Waiter*) { return std::optional<std::string>(); };
#endif
  return probes;
}

PrinterTarget ChoosePrinter(const PrinterRequest& request, const PrinterProbes& probes,
                            device::Waiter* waiter) {
  if (!request.command_line.empty()) return Named(request.command_line);
  // The print server's library takes its name from the environment as it
  // takes it for lp, but knows nothing of device files: those are told by
  // their '/' here, and every other name is left to the library's choice.
  const std::string& environment =
      !request.lpdest_env.empty() ? request.lpdest_env : request.printer_env;
  if (Named(environment).kind == PrinterTarget::Kind::kDeviceFile) return Named(environment);
  if (std::optional<std::string> name = probes.server_choice(waiter); name && !name->empty()) {
    return {PrinterTarget::Kind::kServerDestination, std::move(*name)};
  }
  for (std::string_view node : kDeviceNodes) {
    if (probes.device_opens(node)) return {PrinterTarget::Kind::kDeviceFile, std::string(node)};
  }
  return {};
}

bool HasPrintServer() { return ASTAVOLTRIX_PRINT_SERVER != 0; }

std::unique_ptr<PrinterDevice> MakePrinterDevice(const PrinterTarget& target,
                                                 const std::string& job_name,
                                                 device::Waiter* waiter) {
  switch (target.kind) {
    case PrinterTarget::Kind::kDeviceFile:
      return std::make_unique<LinuxPrinterDevice>(target.name, waiter);
    case PrinterTarget::Kind::kServerDestination:
#if ASTAVOLTRIX_PRINT_SERVER
      return std::make_unique<CupsPrinterDevice>(target.name, job_name, waiter);
#else
      (void)job_name;
      break;
#endif
    case PrinterTarget::Kind::kNone:
      break;
  }
  return std::make_unique<NoPrinterDevice>();
}

errors::ErrorCode ChosenPrinterDevice::Open() {
  (void)Close();
  device_ = MakePrinterDevice(ChoosePrinter(request_, probes_, waiter_), job_name_, waiter_);
  return device_->Open();
}

errors::ErrorCode ChosenPrinterDevice::Write(std::uint8_t byte) {
  return device_ ? device_->Write(byte) : errors::kDeviceUnavailable;
}

TextEncoding ChosenPrinterDevice::encoding() const {
  return device_ ? device_->encoding() : TextEncoding::kCodePage437;
}

errors::ErrorCode ChosenPrinterDevice::Close() {
  const errors::ErrorCode error = device_ ? device_->Close() : errors::kNoError;
  device_.reset();
  return error;
}

}  // namespace printer
