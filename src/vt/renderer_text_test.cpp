// The renderer's glyphs, in the grid and in raw text outside it.

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "support/renderer_terminal.h"
#include "vt/renderer.h"

namespace vt {
namespace {

using console::CursorShape;
using console::Screen;

TEST(RendererTest, EveryCodeShowsItsGlyph) {
  Screen screen;
  for (int code = 0; code < 256; ++code) {
    screen.PutCell(1 + code / 64, 1 + code % 64, static_cast<std::uint8_t>(code));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_FALSE(HasStrayControl(out));
  EXPECT_EQ(terminal.Glyph(1, 2), U'\u263A');
  EXPECT_EQ(terminal.Glyph(3, 3), U'\u00E9');  // code 130
  EXPECT_EQ(terminal.Glyph(1, 1), U' ');
}

TEST(RendererTest, WithoutUtf8OnlyAsciiReachesTheTerminal) {
  Screen screen;
  const std::string_view codes = "a\x01\x7f\x82z";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    screen.PutCell(1, 1 + static_cast<int>(i), static_cast<std::uint8_t>(codes[i]));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16, false, /*utf8=*/false));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  EXPECT_EQ(terminal.RowText(1, 5), "a???z");
  for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(RendererTest, RawTextIsGlyphsAndStaysOnTheScreen) {
  Screen screen = Painted(PaintColours);
  screen.Locate(23, 1);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  std::string raw;
  renderer.RenderRaw("Overflow in 40\x01\x1b[2J\x07", raw);
  renderer.RenderRawLineEnd(raw);
  renderer.RenderRaw(std::string(85, '-'), raw);  // wraps at the grid's width
  EXPECT_FALSE(HasStrayControl(raw));
  EXPECT_EQ(raw.find("\x1b[2J"), std::string::npos);
  terminal.Feed(raw);
  EXPECT_EQ(terminal.RowText(23, 20), "Overflow in 40##[2J#");  // # for the glyphs
  EXPECT_EQ(terminal.Glyph(23, 15), U'\u263A');
  EXPECT_EQ(terminal.RowText(24, 80), std::string(80, '-'));
  EXPECT_EQ(terminal.RowText(25, 6), "----- ");

  // The report is the last word: the model paints nothing over it, the
  // cursor stays where the report left it, and from there on the terminal
  // has its own colours.
  std::string after;
  screen.PrintText("more", true);
  renderer.Render(screen, after);
  EXPECT_EQ(after, "");
  renderer.RenderRelease(screen, after);
  EXPECT_EQ(after, "\x1b[0m\x1b[J");
}

}  // namespace
}  // namespace vt
