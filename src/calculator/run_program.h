#ifndef ASTAVOLTRIX_CALCULATOR_RUN_PROGRAM_H_
#define ASTAVOLTRIX_CALCULATOR_RUN_PROGRAM_H_

#include "console/backend.h"
#include "console/screen.h"
#include "printer/printer_device.h"

namespace calculator {

// How Print Screen puts a copy of the screen on a printer, or beeps, and
// whether it did: the platform's own (vt::CopyScreenOrBeep), handed in
// by the entry, as that layer stands beside this one and not below it.
using ScreenCopy = bool (*)(console::Screen& screen, printer::PrinterDevice& printer);

// One life of the program, the same from every entry: the program's state
// built on the report's printer, Print Screen's copies sent through
// copy_screen to a printer of their own, the console opened on the backend,
// and the calculator run from CycleStart. Never returns: its end throws
// errors::ProgramEnd once the state is gone (the printer channel closed, the
// console released). The backend and both printers outlive it.
[[noreturn]] void RunProgram(console::ConsoleBackend& backend, printer::PrinterDevice& printer,
                             printer::PrinterDevice& screen_printer, ScreenCopy copy_screen);

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_RUN_PROGRAM_H_
