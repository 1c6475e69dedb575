#ifndef ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_
#define ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_

#include "calculator/title_screen.h"
#include "console/console.h"
#include "console/console_state.h"
#include "no_printer.h"

namespace bench {

// The screen the references paint: the title screen with the first prompt,
// made by the program's own code on a state of the reference's own.
class PaintedTitle {
 public:
  PaintedTitle() {
    calculator::PaintTitleScreen();
    console::PrintText("R1 = ", console::kNoLineEnd);
  }
  const console::Screen& screen() { return state_.screen(); }

 private:
  NoPrinter printer_;
  console::ConsoleState state_{printer_};
  console::ScopedConsole in_use_{state_};
};

}  // namespace bench

#endif  // ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_
