#ifndef ASTAVOLTRIX_WEB_PAGE_PRINTER_H_
#define ASTAVOLTRIX_WEB_PAGE_PRINTER_H_

#include <cstdint>
#include <string>

#include "printer/printer_device.h"
#include "web/page_link.h"

namespace web {

// The browser's print dialog as the printer: a printout's bytes are kept
// until the channel closes the device, then shown in the page's print view
// and printed, one dialog per printout. The browser reports no printer
// faults (a cancelled dialog is the user's choice), so none is raised.
class PagePrinter : public printer::PrinterDevice {
 public:
  explicit PagePrinter(PrintKind kind) : kind_(kind) {}
  ~PagePrinter() override { (void)Close(); }

  errors::ErrorCode Open() override;
  errors::ErrorCode Write(std::uint8_t byte) override;
  errors::ErrorCode Close() override;
  // The page shows text, not a code page.
  printer::TextEncoding encoding() const override { return printer::TextEncoding::kUtf8; }

 private:
  PrintKind kind_;
  bool open_ = false;
  std::string text_;
};

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_PAGE_PRINTER_H_
