/*
 * Checks the bytes the renderer sends by feeding them to an emulated terminal and comparing what
 * that shows with the model Screen. The renderer remembers what it sent before and emits only
 * differences, so each renderer is paired with one terminal, which has to receive its output in
 * order. Frame does the render and the feed in one step; tests that call Render directly inspect
 * the bytes first, or feed them later. Some tests weigh a frame in bytes, since a full repaint
 * would show the right picture too.
 */
#include "vt/renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "support/fake_printer.h"
#include "support/renderer_terminal.h"

namespace vt {
namespace {

using console::CursorShape;
using console::Screen;

class ColourModeTest : public ::testing::TestWithParam<TerminalTraits> {};

TEST_P(ColourModeTest, PaintsEveryColourAndRepaintsNothingUnchanged) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(GetParam());
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_FALSE(HasStrayControl(out));

  // Nothing changed since the last frame, so cells, pen and cursor must all count as up to date. A
  // redundant cursor move alone would fail this.
  std::string again;
  renderer.Render(screen, again);
  EXPECT_EQ(again, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ColourModeTest,
                         ::testing::Values(Traits(ColourMode::kAnsi16), Traits(ColourMode::k256),
                                           Traits(ColourMode::kTrueColour),
                                           Traits(ColourMode::kAnsi16, /*linux_console=*/true)),
                         [](const ::testing::TestParamInfo<TerminalTraits>& info) {
                           // This test comes before the switch because the Linux console entry
                           // also carries kAnsi16. Named by colour alone, two entries would be
                           // "Ansi16", and GoogleTest rejects duplicate names within a suite.
                           if (info.param.linux_console) return std::string("LinuxConsole");
                           switch (info.param.colours) {
                             case ColourMode::kAnsi16:
                               return std::string("Ansi16");
                             case ColourMode::k256:
                               return std::string("Colours256");
                             case ColourMode::kNone:
                               return std::string("NoColour");
                             case ColourMode::kTrueColour:
                               break;
                           }
                           return std::string("TrueColour");
                         });

// The title screen, a finished cycle below it and the title painted anew, on
// a terminal of the grid's size and on a larger one: the grid as the model
// says, and beyond it nothing but blanks.
TEST_P(ColourModeTest, TitleScreenOverAFinishedCycle) {
  // At 25 x 80 the loop over the surround finds no cell to check; at 30 x 100 it checks 3000 -
  // 2000 = 1000 cells.
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{30, 100}}) {
    testing_support::FakePrinter printer;
    calculator::ProgramState state(printer);
    calculator::Program program(state);
    console::Console console(state.console());
    Screen& screen = state.console().screen();
    Renderer renderer(GetParam());
    renderer.Resize(rows, columns);
    Terminal terminal(rows, columns);
    // Fills the whole terminal with a visible character beforehand, so a cell the renderer fails
    // to blank shows up as '#'.
    terminal.Feed(std::string(static_cast<std::size_t>(rows * columns), '#'));
    std::string out;
    program.PaintTitleScreen();
    renderer.Render(screen, out);
    // The text window ends at row 24, so of the four lines starting on row 22 the third and fourth
    // each scroll it at their line end. The second title is therefore painted over a shifted first
    // one.
    console.Locate(22, 1);
    for (const char* line : {"R1 = 1", "R2 = 1", "C1 = 1", "Output frequency will be 480 Hz."}) {
      console.PrintText(line, console::kLineEnd);
    }
    renderer.Render(screen, out);
    program.PaintTitleScreen();
    renderer.Render(screen, out);
    terminal.Feed(out);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << rows << "x" << columns;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        if (row <= 25 && column <= 80) continue;
        ASSERT_EQ(terminal.Glyph(row, column), U' ') << row << "," << column;
        ASSERT_EQ(terminal.Background(row, column), 0) << row << "," << column;
      }
    }
  }
}

TEST(RendererTest, CellsNeverTouchedKeepWhatTheTerminalHad) {
  Terminal terminal(25, 80);
  // These bytes go past the renderer, like output left by a shell. Resize is not called in this
  // test: a change of size clears the terminal, and the prompt would be lost.
  terminal.Feed("\x1b[3;1Hshell prompt $ ls");
  Screen screen;
  screen.Locate(10, 5);
  screen.PrintText("hello", false);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  std::string out = Frame(renderer, screen, terminal);
  // The prompt is 17 characters long; the 18th column shows that nothing was added behind it.
  EXPECT_EQ(terminal.RowText(3, 18), "shell prompt $ ls ");
  EXPECT_EQ(terminal.RowText(10, 10), "    hello ");
}

TEST(RendererTest, IncrementalChangesSendOnlyWhatChanged) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kTrueColour));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);

  screen.SetColour(14, 1);
  screen.Locate(5, 10);
  screen.PrintText("changed", false);
  screen.SetColour(2, 0);
  screen.Locate(25, 70);
  screen.PrintText("bottom-edge", false);  // wraps at row 25, scrolling the window
  screen.SetColour(31, 0);
  screen.Locate(22, 1);
  screen.PrintText("blinking white", false);
  out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));

  // One changed cell: the cursor already stands there (the output
  // position), so the pen and the glyph are all.
  screen.SetColour(31, 0);
  // "blinking white" has 14 characters and started in column 1, so the cursor was left on column
  // 15.
  screen.Locate(22, 15);
  screen.PrintText("!", false);
  out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  // The comparison is exact: foreground 255;255;255, blink (5) and the glyph. An added cursor
  // move, reset or background code would fail it.
  EXPECT_EQ(out, "\x1b[38;2;255;255;255;5m!");
}

// After column 80 an 80-column terminal waits to wrap while a wider one
// stands on column 81; moves from there must suit both.
TEST(RendererTest, FullRowsOnNarrowAndWideTerminals) {
  for (int columns : {80, 100}) {
    Screen screen;
    screen.SetColour(7, 0);
    screen.ClearScreen();
    for (int row = 1; row <= 3; ++row) {
      std::string text;
      // The alphabet shifts by one per row: row 1 starts with 'b', row 2 with 'c'. A glyph drawn
      // one row or one column off is thus a mismatch.
      for (int i = 0; i < 80; ++i) text += static_cast<char>('a' + (i + row) % 26);
      screen.PrintText(text, false);
    }
    screen.Locate(25, 1);
    // 79 dashes and the '+' fill row 25 to its last cell. On the 80-column terminal that is the
    // bottom right corner, where a wrap would scroll the picture.
    screen.PrintText(std::string(79, '-') + "+", false);
    Renderer renderer(Traits(ColourMode::kAnsi16));
    renderer.Resize(25, columns);
    Terminal terminal(25, columns);
    std::string out = Frame(renderer, screen, terminal);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << columns;

    // The edits sit on both sides of the row boundary: after cell (1,80) the next one to send is
    // (2,1), just where the two widths disagree about the cursor's place.
    screen.PutCell(1, 80, 'X');
    screen.PutCell(2, 1, 'Y');
    screen.PutCell(2, 80, 'Z');
    screen.PutCell(1, 79, 'W');
    screen.PutCell(3, 2, 'V');
    // Column 81 is the model's position after a full row. The cursor has to be shown on column 80
    // at both widths, though the wider terminal does have a column 81.
    screen.MoveTo(3, 81);
    screen.SetCursorShape(CursorShape::kLine);
    out = Frame(renderer, screen, terminal);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << columns;
    EXPECT_EQ(terminal.Position(), std::make_pair(3, 80)) << columns;
  }
}

TEST(RendererTest, TypedCharacterAtTheLineEndIsOneByte) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.Locate(22, 1);
  screen.PrintText("R1 = 12", false);
  screen.SetCursorShape(CursorShape::kLine);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  screen.PutCell(22, 8, '3');
  // The glyph itself carries the terminal's cursor from column 8 to 9. With the model's position
  // there too, no move is needed.
  screen.MoveTo(22, 9);
  std::string typed;
  renderer.Render(screen, typed);
  EXPECT_EQ(typed, "3");
  // Back over it: one backspace, then the blank.
  screen.PutCell(22, 8, ' ');
  screen.MoveTo(22, 8);
  std::string erased;
  renderer.Render(screen, erased);
  // From column 9 the first backspace goes to 8, the blank overwrites the '3' and advances to 9,
  // and the second backspace returns to 8.
  EXPECT_EQ(erased, "\b \b");
  terminal.Feed(out + typed + erased);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_EQ(terminal.Position(), std::make_pair(22, 8));
}

TEST(RendererTest, ColouredClearOnALargerTerminalLeavesNothingStale) {
  Terminal terminal(30, 100);
  for (int row = 1; row <= 30; ++row) {
    terminal.Feed("\x1b[" + std::to_string(row) + "H" + std::string(100, 'x'));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  renderer.Resize(30, 100);
  Screen screen;
  screen.SetColour(15, 1);
  screen.ClearScreen();
  screen.Locate(3, 4);
  screen.PrintText("title", false);
  std::string out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      if (row <= 25 && column <= 80) continue;
      ASSERT_EQ(terminal.Glyph(row, column), U' ') << row << "," << column;
      // The surround takes the background of the clear, here 1, and not black.
      ASSERT_EQ(terminal.Background(row, column), 1) << row << "," << column;
    }
  }

  // Back to black: the surround follows the new clear.
  screen.SetColour(7, 0);
  screen.ClearScreen();
  out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  // One cell below the grid and one to the right of it, as the two parts of the surround could go
  // stale separately.
  EXPECT_EQ(terminal.Background(28, 90), 0);
  EXPECT_EQ(terminal.Background(10, 95), 0);
}

TEST(RendererTest, ClearIsUsedWhenShorterThanBlanking) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  std::string out;
  renderer.Render(screen, out);
  screen.SetColour(7, 1);
  screen.ClearScreen();
  // Render appends to its string, so it is emptied to weigh the second frame alone.
  out.clear();
  renderer.Render(screen, out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  // Even a three-byte erase for each of 25 rows would take 75 bytes.
  EXPECT_LT(out.size(), 30u);
}

TEST(RendererTest, ScrollingUsesTheScrollRegionAndKeepsRow25) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.Locate(25, 1);
  screen.SetColour(14, 0);
  screen.PrintText("key labels row", false);
  screen.SetColour(7, 0);
  screen.Locate(1, 1);
  for (int line = 1; line <= 24; ++line) {
    screen.PrintText("line " + std::to_string(line) + std::string(line * 2, '='), true);
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out = Frame(renderer, screen, terminal);
  ASSERT_TRUE(ShowsModel(terminal, screen));

  for (int lines : {1, 3}) {
    for (int i = 0; i < lines; ++i) screen.PrintText("more", true);
    out = Frame(renderer, screen, terminal);
    EXPECT_TRUE(ShowsModel(terminal, screen));
    EXPECT_NE(out.find("\x1b[1;24r"), std::string::npos);
    // Sending the shifted lines again would take roughly 750 characters at first, so the limit
    // holds only if the terminal moves them. With three lines, several scrolls must fit into one
    // frame.
    EXPECT_LT(out.size(), 40u) << lines;
  }
  EXPECT_EQ(terminal.RowText(25, 14), "key labels row");
  // The region is reset: a line feed at the bottom scrolls the whole terminal.
  terminal.Feed("\x1b[25H\n");
  // Had the region stayed at rows 1 to 24, a line feed on row 25 would have left the labels where
  // they were.
  EXPECT_EQ(terminal.RowText(24, 14), "key labels row");
}

TEST(RendererTest, SmallTerminalShowsTheNoticeThenTheGridWhenLargeEnough) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  renderer.Resize(20, 60);
  Terminal terminal(20, 60);
  terminal.Feed("old content");
  std::string out = Frame(renderer, screen, terminal);
  // The notice is 42 characters long; the two blanks after it belong to the compared width.
  EXPECT_EQ(terminal.RowText(1, 44), "Please make the terminal at least 80 x 24.  ");
  EXPECT_EQ(terminal.RowText(2, 26), "Ctrl+C ends the program.  ");
  EXPECT_EQ(terminal.RowText(3, 10), std::string(10, ' '));
  EXPECT_FALSE(terminal.cursor().visible);
  out.clear();
  renderer.Render(screen, out);
  EXPECT_EQ(out, "");

  // Renderer and terminal are told the new size separately, and both must agree before the next
  // frame.
  renderer.Resize(25, 80);
  terminal.Resize(25, 80);
  out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_EQ(terminal.RowText(1, 44).find("Please"), std::string::npos);
}

TEST(RendererTest, InvalidateRepaintsEverything) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::k256));
  std::string out;
  // This frame is never fed to the terminal, so the renderer believes the grid is shown while the
  // terminal is still blank.
  renderer.Render(screen, out);
  Terminal terminal(25, 80);
  // Leaves foreign text, a moved cursor and a red pen. Without Invalidate the next frame would be
  // empty; with it, the remembered cells, position and pen must all be dropped.
  terminal.Feed("\x1b[5;5Hsomething else wrote here\x1b[31m");
  renderer.Invalidate();
  std::string repaint;
  renderer.Render(screen, repaint);
  terminal.Feed(repaint);
  EXPECT_TRUE(ShowsModel(terminal, screen));
}

}  // namespace
}  // namespace vt
