#include "vt/screen_copy.h"

#include <cstdint>

#include "errors/error_code.h"
#include "vt/cp437.h"
#include "vt/utf8.h"

namespace vt {
namespace {

bool IsControl(std::uint8_t c) { return c < 32 || c == 127; }

}  // namespace

std::string ScreenCopyText(const console::Screen& screen, printer::TextEncoding encoding) {
  const bool utf8 = encoding == printer::TextEncoding::kUtf8;
  std::string text;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    int last = 0;  // the last column that is not blank as printed
    for (int column = 1; column <= console::kScreenColumns; ++column) {
      const std::uint8_t c = screen.At(row, column).character;
      const bool blank = c == ' ' || c == 0 || (!utf8 && IsControl(c));
      if (!blank) last = column;
    }
    for (int column = 1; column <= last; ++column) {
      const std::uint8_t c = screen.At(row, column).character;
      if (utf8) {
        AppendUtf8(Cp437Glyph(c), text);
      } else {
        text.push_back(IsControl(c) ? ' ' : static_cast<char>(c));
      }
    }
    text += "\r\n";
  }
  return text;
}

bool CopyScreen(const console::Screen& screen, printer::PrinterDevice& printer) {
  if (printer.Open() != errors::kNoError) {
    (void)printer.Close();
    return false;
  }
  // The encoding is the open printer's: the choice of printer is made at the
  // open.
  for (const char c : ScreenCopyText(screen, printer.encoding())) {
    if (printer.Write(static_cast<std::uint8_t>(c)) != errors::kNoError) {
      (void)printer.Close();
      return false;
    }
  }
  // A print server may refuse the copy only once it has all of it.
  return printer.Close() == errors::kNoError;
}

bool CopyScreenOrBeep(console::Screen& screen, printer::PrinterDevice& printer) {
  if (CopyScreen(screen, printer)) return true;
  screen.Beep();
  return false;
}

}  // namespace vt
