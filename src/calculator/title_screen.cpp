#include "calculator/title_screen.h"

#include <string>

#include "console/console.h"

namespace calculator {
namespace {

using console::kLineEnd;

// Each row of the drawing is 73 characters, blanks included, so that the
// blue block is solid from column 4 to 76.
const std::string kCircuit[16] = {
    std::string(16, ' ') + "|------------|----|-----------------O +Vcc 5...9v" +
        std::string(8, ' '),
    std::string(16, ' ') + "/            |    |" + std::string(38, ' '),
    std::string(13, ' ') + "R1 \\            |    |" + std::string(38, ' '),
    std::string(16, ' ') + "/            |    |" + std::string(38, ' '),
    std::string(16, ' ') + "|        |---|----|----|      47uF" + std::string(23, ' '),
    std::string(16, ' ') + "|--------|7   8    4   |     +| |" + std::string(24, ' '),
    std::string(16, ' ') + "|        |            3|------| |---O  OUT" + std::string(15, ' '),
    std::string(16, ' ') + "/     |--|6   2    1   |      | |" + std::string(24, ' '),
    std::string(13, ' ') + "R2 \\     |  |---|----|----|" + std::string(33, ' '),
    std::string(16, ' ') + "/     |      |    |    IC555" + std::string(29, ' '),
    std::string(16, ' ') + "|-----|------|    |" + std::string(38, ' '),
    std::string(29, ' ') + "|    |" + std::string(38, ' '),
    std::string(28, ' ') + "---   |" + std::string(38, ' '),
    std::string(25, ' ') + "C1 ---   |" + std::string(38, ' '),
    std::string(29, ' ') + "|    |" + std::string(38, ' '),
    std::string(29, ' ') + "|----|------------------O -" + std::string(17, ' '),
};

}  // namespace

void PaintTitleScreen() {
  console::ClearScreen();
  console::SetColour(15);
  console::PrintText(std::string(20, ' ') + "ASTAVOLTRIX 0.9 - Astavoltrix Pulse Finder", kLineEnd);
  console::PrintText(std::string(20, ' ') + std::string(42, '-'), kLineEnd);
  console::SetColour(2);
  console::PrintText("Finds the output frequency of a 555 timer wired as an astable oscillator:",
                     kLineEnd);
  console::PrintText("f = 1440 / ((R1 + 2 x R2) x C1) Hz, for kilo-ohms and microfarads.",
                     kLineEnd);
  console::SetColour(4);
  console::PrintText(std::string(37, ' ') + "FreeWare", kLineEnd);
  console::SetColour(15);
  DrawCircuit();
  console::SetColour(14);
  console::PrintText("Enter the values for R1 and R2 in Kilo Ohms and C1 in uF (10nF = 0.01uF)",
                     kLineEnd);
  console::SetColour(15);
}

void DrawCircuit() {
  console::SetColour(15, 1);
  int row = 5;
  for (const std::string& text : kCircuit) {
    console::Locate(row++, 4);
    console::PrintText(text, kLineEnd);
  }
  console::SetColour(7, 0);
}

}  // namespace calculator
