#ifndef ASTAVOLTRIX_VT_SCREEN_COPY_H_
#define ASTAVOLTRIX_VT_SCREEN_COPY_H_

#include <string>

#include "console/screen.h"
#include "printer/printer_device.h"

// The platform's screen copy on Print Screen: the screen's text on the
// printer, as one job of its own.
namespace vt {

// The 25 rows as text, each without its trailing blanks and ended by CR LF.
// In the code page the characters are the screen's own bytes, except that
// the control codes (0 to 31 and 127), which a printer would take as
// commands, print as blanks; in UTF-8 every character is the glyph the
// screen shows.
//   a screen with "R1 = \x82" on row 22 and nothing else, in UTF-8:
//   21 x "\r\n", "R1 = \xc3\xa9\r\n", 3 x "\r\n"
std::string ScreenCopyText(const console::Screen& screen, printer::TextEncoding encoding);

// Prints the screen's text on the printer in the encoding it takes: opened,
// written, closed. False when the printer faulted; what reached it by then
// is left to the device (a print-server job is cancelled).
bool CopyScreen(const console::Screen& screen, printer::PrinterDevice& printer);

// Print Screen as the user gets it: the copy, or a beep when the printer is
// not there or faulted (the screen itself is left as it is).
bool CopyScreenOrBeep(console::Screen& screen, printer::PrinterDevice& printer);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_SCREEN_COPY_H_
