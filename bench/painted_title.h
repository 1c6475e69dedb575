#ifndef ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_
#define ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "no_printer.h"

namespace bench {

// The screen the references paint: the title screen with the first prompt,
// made by the program's own code on a state of the reference's own.
class PaintedTitle {
 public:
  PaintedTitle() {
    calculator::Program(state_).PaintTitleScreen();
    console::Console(state_.console()).PrintText("R1 = ", console::kNoLineEnd);
  }
  const console::Screen& screen() { return state_.console().screen(); }

 private:
  NoPrinter printer_;
  calculator::ProgramState state_{printer_};
};

}  // namespace bench

#endif  // ASTAVOLTRIX_BENCH_PAINTED_TITLE_H_
