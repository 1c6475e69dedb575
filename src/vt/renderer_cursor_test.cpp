// The renderer's cursor: its shape, its place and whether it is shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/screen.h"
#include "support/renderer_terminal.h"
#include "vt/renderer.h"

namespace vt {
namespace {

using console::CursorShape;
using console::Screen;

// One renderer and one terminal go through all the frames, so each step checks what is sent on top
// of what the step before left. The order of the steps matters.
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
  // The move to row 11 is all that changed in the model, so this frame needs a cursor move and no
  // mode.
  out = Frame(renderer, screen, terminal);
  // The shape sequence, as in the undo "\x1b[0 q", ends in a blank and q; no other shape is looked
  // for here.
  EXPECT_EQ(out.find(" q"), std::string::npos);

  screen.SetCursorShape(CursorShape::kHidden);
  out = Frame(renderer, screen, terminal);
  EXPECT_FALSE(terminal.cursor().visible);

  // The model still hides the cursor. The release must show it all the same, since whatever runs
  // next in the terminal relies on it.
  out.clear();
  Release(renderer, Traits(ColourMode::kAnsi16), screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(terminal.cursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  // The erase starts at row 11, column 1, below the x on row 10; the cursor is then moved back to
  // the model's column 3.
  EXPECT_EQ(terminal.Position(), std::make_pair(11, 3));
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
}

// Checked on the bytes alone: the Linux console takes its own sequence for the shape, both when it
// is set and when it is undone.
TEST(RendererTest, LinuxConsoleCursorShapes) {
  Screen screen;
  screen.SetCursorShape(CursorShape::kHalfBlock);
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

// At the end the terminal's own colours come back below the last words, and
// the words themselves keep theirs.
TEST(RendererTest, TheTerminalsOwnColoursBelowTheLastWords) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> paint;
    int first_row;     // the first cell in the terminal's own colours
    int first_column;  // (26: none)
  };
  // Each place follows from the last glyph and the output position.
  const Case cases[] = {
      {"a farewell and its empty line",
       [](Screen& s) {
         // The blank on row 2 is no glyph, so the last words end on row 1 and row 2 is already
         // erased.
         s.PrintText("Thank you", true);
         s.PrintText(" ", true);
       },
       2, 1},
      {"the position behind the words on their row",
       [](Screen& s) {
         // Eleven glyphs fill columns 1 to 11 and the position stands right behind them, so the
         // erase can start on the same row at column 12.
         s.Locate(24, 1);
         s.PrintText("continue...", false);
       },
       24, 12},
      {"words after the position are kept",
       [](Screen& s) {
         s.Locate(5, 10);
         s.PrintText("kept", false);
         // The position is on the row of the words but before them. Erasing from there would take
         // "kept" away, so the erase starts a row lower.
         s.Locate(5, 1);
       },
       6, 1},
      {"words on the last row leave nothing below",
       [](Screen& s) {
         // The row below would be 26, past the grid's bottom, so nothing is erased.
         s.Locate(25, 1);
         s.PrintText("last", false);
         s.Locate(3, 1);
       },
       26, 1},
  };
  for (const Case& c : cases) {
    Screen screen;
    // A background other than the terminal's own, set on the whole grid by the clear, lets each
    // cell tell whose colours it has.
    screen.SetColour(7, 1);
    screen.ClearScreen();
    c.paint(screen);
    Renderer renderer(Traits(ColourMode::kAnsi16));
    Terminal terminal(25, 80);
    std::string out = Frame(renderer, screen, terminal);
    out.clear();
    Release(renderer, Traits(ColourMode::kAnsi16), screen, out);
    terminal.Feed(out);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // With 24 and 12, row 24 is the program's up to column 11, and row 25 is the terminal's
        // throughout.
        const bool own = row > c.first_row || (row == c.first_row && column >= c.first_column);
        ASSERT_EQ(terminal.Background(row, column), own ? -1 : 1)
            << c.name << ": " << row << "," << column;
      }
    }
    // The erase moved the cursor to its start; the release has to bring it back.
    EXPECT_EQ(terminal.Position(), std::make_pair(screen.row(), screen.column())) << c.name;
  }
}

// A program that has painted nothing leaves the terminal as it found it.
TEST(RendererTest, NothingPaintedNothingErased) {
  // No cell is touched, so the search for a touched row runs to 26, below the grid, and the
  // release skips its erase.
  Screen screen;
  Renderer renderer(Traits(ColourMode::kAnsi16));
  std::string out;
  renderer.Render(screen, out);
  out.clear();
  renderer.RenderRelease(screen, out);
  EXPECT_EQ(out.find("\x1b[J"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt
