#ifndef ASTAVOLTRIX_CALCULATOR_PRINTOUT_H_
#define ASTAVOLTRIX_CALCULATOR_PRINTOUT_H_

namespace calculator {

// Prints the seven-line report of the values and the frequency, with the
// error trap armed for printer faults (it stays armed afterwards).
void PrintResults();

// The trap's handler: a beep, the message, a key, and a new cycle at
// CycleStart with the variables and the trap kept. Never returns.
[[noreturn]] void RunPrinterFault();

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_PRINTOUT_H_
