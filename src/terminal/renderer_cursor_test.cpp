// The renderer's cursor: its shape, its place and whether it is shown.

#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "support/renderer_terminal.h"

namespace terminal {
namespace {

using console::CursorShape;
using console::Screen;

// One renderer and one terminal serve all the steps, so each check rests on the state the earlier
// frames left.
TEST(RendererTest, CursorShapePositionAndVisibility) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  EXPECT_FALSE(terminal.cursor().visible);

  screen.Locate(22, 6);
  screen.SetCursorShape(CursorShape::kLine);
  out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(terminal.cursor().shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(terminal.Position(), std::make_pair(22, 6));

  screen.SetCursorShape(CursorShape::kHalfBlock);
  screen.Locate(10, 80);
  screen.PrintText("x", false);  // column 81: shown on column 80
  out = Frame(renderer, screen, terminal);
  EXPECT_EQ(terminal.cursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(terminal.Position(), std::make_pair(10, 80));
  EXPECT_TRUE(ShowsModel(terminal, screen));

  // The same shape again is not sent again.
  screen.Locate(11, 3);
  // A space and q end the sequence that sets the shape. The cursor has moved since the last frame,
  // but its shape has not, so a move alone must not bring the sequence back.
  out = Frame(renderer, screen, terminal);
  EXPECT_EQ(out.find(" q"), std::string::npos);

  screen.SetCursorShape(CursorShape::kHidden);
  out = Frame(renderer, screen, terminal);
  EXPECT_FALSE(terminal.cursor().visible);

  out.clear();
  // The step before hid the cursor, so it can be visible again only through the undo bytes. The
  // undos hold no cursor move, which is why the place (11, 3) has to come from RenderRelease.
  Release(renderer, Traits(ColourMode::kAnsi16), screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(terminal.cursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(terminal.Position(), std::make_pair(11, 3));
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
}

TEST(RendererTest, LinuxConsoleCursorShapes) {
  Screen screen;
  screen.SetCursorShape(CursorShape::kHalfBlock);
  // With linux_console set, the shape goes out as CSI ? n c, and the undo is its 0 form. The form
  // that ends in q must appear neither in the frame nor in the release.
  const TerminalTraits traits = Traits(ColourMode::kAnsi16, /*linux_console=*/true);
  Renderer renderer(traits);
  std::string out;
  renderer.Render(screen, out);
  EXPECT_NE(out.find("\x1b[?4c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  out.clear();
  Release(renderer, traits, screen, out);
  EXPECT_NE(out.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

}  // namespace
}  // namespace terminal
