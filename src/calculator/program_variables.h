#ifndef ASTAVOLTRIX_CALCULATOR_PROGRAM_VARIABLES_H_
#define ASTAVOLTRIX_CALCULATOR_PROGRAM_VARIABLES_H_

#include <cstdint>

#include "console/basic_types.h"
#include "runtime/error_state.h"

namespace calculator {

// The program's variables, one instance each for the whole run: the
// calculator's part of the program's state. They start at 0 and empty, and
// ResetVariables returns them (and the trap) to that.
struct ProgramVariables {
  console::Real R1 = 0;  // kilo-ohms
  console::Real R2 = 0;  // kilo-ohms
  console::Real C1 = 0;  // microfarads
  // Hertz. 32 bits wide: a 16-bit frequency would stop the program for any
  // circuit above 32 kHz, the 10 nF of the instruction line included.
  std::int32_t Frequency = 0;
  console::KeyText KeyPressed;
  console::KeyText FaultKey;  // the key that ends PrinterFault's wait; read nowhere
  friend bool operator==(const ProgramVariables&, const ProgramVariables&) = default;
};

// The labels of Program::CalculatorMain.
inline constexpr runtime::Label CycleStart = 0;
inline constexpr runtime::Label Farewell = 1;
inline constexpr runtime::Label PrinterFault = 2;

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PROGRAM_VARIABLES_H_
