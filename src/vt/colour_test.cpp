/*
 * Checks colours through the whole renderer instead of calling the parameter functions directly.
 * One test draws a single character per attribute and looks for the exact escape sequence; the
 * other feeds a painted screen to an emulated terminal without colours and compares its cells with
 * the screen model.
 */
#include "vt/colour.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "support/renderer_terminal.h"
#include "support/sgr_parameters.h"

namespace vt {
namespace {

using console::CursorShape;
using console::Screen;

TEST(RendererTest, SgrNumbersOfEachMode) {
  struct Case {
    TerminalTraits traits;
    std::uint8_t attribute;
    std::string sgr;
  };
  // In the 256-colour rows, 0x1E has foreground 14, (255,255,85): the nearest cube entry is
  // (255,255,95), at 16 + 5*36 + 5*6 + 1 = 227. Its background 1, (0,0,170), is nearest to
  // (0,0,175), entry 19.
  const Case cases[] = {
      {Traits(ColourMode::kAnsi16), 0x07, "\x1b[0;37;40m"},
      {Traits(ColourMode::kAnsi16), 0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {Traits(ColourMode::kAnsi16), 0x08, "\x1b[0;90;40m"},    // dark grey
      {Traits(ColourMode::kAnsi16), 0x64, "\x1b[0;31;43m"},    // red on brown
      {Traits(ColourMode::kAnsi16), 0x9C, "\x1b[0;91;44;5m"},  // blinking light red on blue
      {Traits(ColourMode::kAnsi16, true), 0x1E, "\x1b[0;93;44m"},
      {Traits(ColourMode::kAnsi16, true), 0x71, "\x1b[0;34;47m"},
      {Traits(ColourMode::k256), 0x1E, "\x1b[0;38;5;227;48;5;19m"},
      {Traits(ColourMode::k256), 0x06, "\x1b[0;38;5;130;48;5;16m"},  // brown
      {Traits(ColourMode::k256), 0x87, "\x1b[0;38;5;248;48;5;16;5m"},
      {Traits(ColourMode::kTrueColour), 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {Traits(ColourMode::kTrueColour), 0x46, "\x1b[0;38;2;170;85;0;48;2;170;0;0m"},
  };
  for (const Case& c : cases) {
    Screen screen;
    // Bits 0-3 are the foreground, 4-6 the background and 7 the blink, which SetColour takes as 16
    // added to the foreground: 0x9C becomes SetColour(28, 1).
    screen.SetColour((c.attribute & 15) + ((c.attribute & 0x80) ? 16 : 0), (c.attribute >> 4) & 7);
    screen.Locate(1, 1);
    screen.PrintText("A", false);
    Renderer renderer(c.traits);
    std::string out;
    renderer.Render(screen, out);
    // Including the "A" in the search proves that the sequence stands directly before the glyph,
    // with no further change of pen between them.
    EXPECT_NE(out.find(c.sgr + "A"), std::string::npos)
        << "attribute " << int{c.attribute} << " gave " << out.substr(0, 60);
  }
}

using test_support::SgrParameters;

// Without colours the screen is still readable: every colour the model has is
// drawn as the attribute that stands for it, and no colour is sent.
TEST(RendererTest, WithoutColoursReverseAndBoldStandInForThem) {
  TerminalTraits traits = Traits(ColourMode::kNone);
  traits.background_erase = false;
  const Screen screen = Painted(PaintColours);
  Renderer renderer(traits);
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  Release(renderer, traits, screen, out);
  for (int parameter : SgrParameters(out)) {
    // The ranges include 39 and 49, so even a return to the default colours counts as sending a
    // colour.
    const bool colour =
        (parameter >= 30 && parameter <= 49) || (parameter >= 90 && parameter <= 107);
    EXPECT_FALSE(colour) << "SGR " << parameter;
  }
  for (int row = 1; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (!screen.touched(row, column)) continue;
      const console::Cell cell = screen.At(row, column);
      const VTermScreenCell shown = terminal.RawCell(row, column).value();
      // Compared both ways: a black background must not be reversed either. Attribute 0x1E needs
      // reverse for its 0x10 and bold for its 0x08.
      EXPECT_EQ(shown.attrs.reverse != 0, (cell.attribute & 0x70) != 0) << row << "," << column;
      // A blank shows no foreground, so its bold state may differ from the model; its reverse
      // state was checked above.
      if (cell.character != ' ') {
        EXPECT_EQ(shown.attrs.bold != 0, (cell.attribute & 0x08) != 0) << row << "," << column;
        EXPECT_EQ(terminal.Glyph(row, column), static_cast<char32_t>(cell.character));
      }
    }
  }
  // The blue block's blanks are marked too.
  EXPECT_TRUE(terminal.RawCell(20, 4).value().attrs.reverse);
}

}  // namespace
}  // namespace vt
