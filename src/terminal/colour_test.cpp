/*
 * Checks the colour sequences the renderer emits in each colour mode. Every case prints one A in a
 * given attribute on a fresh screen, renders it with a fresh renderer, and searches the output for
 * the expected sequence.
 */
#include "terminal/colour.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "support/renderer_terminal.h"

namespace terminal {
namespace {

using console::CursorShape;
using console::Screen;

TEST(RendererTest, SgrNumbersOfEachMode) {
  struct Case {
    TerminalTraits traits;
    std::uint8_t attribute;
    std::string sgr;
  };
  // PC and ANSI colour numbers swap red and blue: in 0x64, foreground 4 becomes 31 and background
  // 6 becomes 43.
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
    // Blink moves from bit 7 into the foreground as 16: 0x9C gives foreground 12 + 16 = 28,
    // background 1.
    screen.SetColour((c.attribute & 15) + ((c.attribute & 0x80) ? 16 : 0), (c.attribute >> 4) & 7);
    screen.Locate(1, 1);
    screen.PrintText("A", false);
    Renderer renderer(c.traits);
    std::string out;
    renderer.Render(screen, out);
    // The A must follow its sequence directly; other output may come before.
    EXPECT_NE(out.find(c.sgr + "A"), std::string::npos)
        << "attribute " << int{c.attribute} << " gave " << out.substr(0, 60);
  }
}

}  // namespace
}  // namespace terminal
