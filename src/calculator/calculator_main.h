#ifndef ASTAVOLTRIX_CALCULATOR_CALCULATOR_MAIN_H_
#define ASTAVOLTRIX_CALCULATOR_CALCULATOR_MAIN_H_

namespace calculator {

// The whole interactive life of the program, from CycleStart until the
// farewell or a stop. Never returns: every end throws errors::ProgramEnd.
[[noreturn]] void CalculatorMain();

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_CALCULATOR_MAIN_H_
