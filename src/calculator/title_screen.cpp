/*
 * Paints the calculator's opening screen through console_. The text lines follow one another by
 * their line ends, while the drawing places each of its rows by absolute position. A colour stays
 * in force until the next change, so the order of the colour calls matters as much as that of the
 * prints.
 */
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "calculator/program.h"

namespace calculator {
namespace {

using console::kLineEnd;

// The drawing as it stands on the screen, from column 4 of row 5 on. Every
// row is 73 characters, blanks included, so that the blue block is solid
// from column 4 to 76.
constexpr std::string_view kCircuit[] = {
    R"(                |------------|----|-----------------O +Vcc 5...9v        )",
    R"(                /            |    |                                      )",
    R"(             R1 \            |    |                                      )",
    R"(                /            |    |                                      )",
    R"(                |        |---|----|----|      47uF                       )",
    R"(                |--------|7   8    4   |     +| |                        )",
    R"(                |        |            3|------| |---O  OUT               )",
    R"(                /     |--|6   2    1   |      | |                        )",
    R"(             R2 \     |  |---|----|----|                                 )",
    R"(                /     |      |    |    IC555                             )",
    R"(                |-----|------|    |                                      )",
    R"(                             |    |                                      )",
    R"(                            ---   |                                      )",
    R"(                         C1 ---   |                                      )",
    R"(                             |    |                                      )",
    R"(                             |----|------------------O -                 )",
};
// 16 rows from row 5 end on row 20, so the instruction line falls on row 21 and the first prompt
// on row 22.
static_assert(std::size(kCircuit) == 16);
static_assert(std::all_of(std::begin(kCircuit), std::end(kCircuit),
                          [](std::string_view row) { return row.size() == 73; }));

}  // namespace

void Program::PaintTitleScreen() {
  console_.ClearScreen();
  console_.SetColour(15);
  console_.PrintText(std::string(20, ' ') + "ASTAVOLTRIX 0.9 - Astavoltrix Pulse Finder", kLineEnd);
  // 42 dashes match the 42 characters of the title above, behind the same 20 blanks.
  console_.PrintText(std::string(20, ' ') + std::string(42, '-'), kLineEnd);
  console_.SetColour(2);
  console_.PrintText("Finds the output frequency of a 555 timer wired as an astable oscillator:",
                     kLineEnd);
  // With R1 = R2 = 1 and C1 = 1 this gives 1440 / 3 = 480 Hz.
  console_.PrintText("f = 1440 / ((R1 + 2 x R2) x C1) Hz, for kilo-ohms and microfarads.",
                     kLineEnd);
  console_.SetColour(4);
  console_.PrintText(std::string(37, ' ') + "FreeWare", kLineEnd);
  console_.SetColour(15);
  DrawCircuit();
  // Only the foreground is given: the background stays the 0 that DrawCircuit left.
  console_.SetColour(14);
  console_.PrintText("Enter the values for R1 and R2 in Kilo Ohms and C1 in uF (10nF = 0.01uF)",
                     kLineEnd);
  console_.SetColour(15);
}

void Program::DrawCircuit() {
  console_.SetColour(15, 1);
  int row = 5;
  for (std::string_view text : kCircuit) {
    // A line end would send the next row to column 1, so each row is placed anew.
    console_.Locate(row++, 4);
    console_.PrintText(text, kLineEnd);
  }
  // Without this the blue background would carry over into the text printed next.
  console_.SetColour(7, 0);
}

}  // namespace calculator
