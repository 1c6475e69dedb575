#ifndef ASTAVOLTRIX_PRINTER_PRINTER_CHANNEL_H_
#define ASTAVOLTRIX_PRINTER_PRINTER_CHANNEL_H_

#include <cstdint>
#include <string_view>

#include "printer/printer_device.h"

namespace printer {

// The route from the print operations to the printer: routing for one print
// line after UsePrinter, the printer's column and line width, line ends as
// CR LF, every byte written the moment it is produced, faults raised as
// run-time errors.
class PrinterChannel {
 public:
  explicit PrinterChannel(PrinterDevice& device) : device_(&device) {}
  // Width 255 is a line without limit: no fit rule, no automatic break.
  PrinterChannel(PrinterDevice& device, std::uint8_t width) : device_(&device), width_(width) {}

  void UsePrinter() { routing_ = true; }
  bool routing() const { return routing_; }
  // One print item (a text, or a number's text with its trailing blank): the
  // fit rule, its bytes, and the line end that ends the routing.
  void PrintItem(std::string_view item, bool line_end);
  // Taking a run-time error ends any routing at once.
  void EndRouting() { routing_ = false; }
  // Closes the device; sends nothing. The next byte opens it again. The
  // device's fault when what was sent did not reach its end (a print
  // server's job refused at the end), else kNoError; raised by the caller
  // where there is still someone to tell.
  errors::ErrorCode Close();

  std::uint8_t column() const { return column_; }
  std::uint8_t width() const { return width_; }

 private:
  void SendCharacter(std::uint8_t c, bool line_feed_of_line_end = false);
  void SendLineEnd();
  void WriteOrFail(std::uint8_t byte);
  [[noreturn]] void Fail(errors::ErrorCode error);

  PrinterDevice* device_;
  bool open_ = false;
  std::uint8_t width_ = 80;
  std::uint8_t column_ = 0;
  bool after_carriage_return_ = false;
  bool routing_ = false;
};

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINTER_PRINTER_CHANNEL_H_
