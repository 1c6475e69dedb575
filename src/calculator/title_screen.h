#ifndef ASTAVOLTRIX_CALCULATOR_TITLE_SCREEN_H_
#define ASTAVOLTRIX_CALCULATOR_TITLE_SCREEN_H_

namespace calculator {

// Clears the screen and paints the banner, the circuit and the instruction
// line; leaves 15 on 0 and the cursor at row 22, column 1 for the first prompt.
void PaintTitleScreen();

// The 555 astable circuit, a white-on-blue block on rows 5 to 20, columns 4
// to 76; leaves 7 on 0 and the cursor at row 21, column 1.
void DrawCircuit();

}  // namespace calculator

#endif  // ASTAVOLTRIX_CALCULATOR_TITLE_SCREEN_H_
