// The renderer on terminals of another size than the grid: a window of 24
// rows, the notice below 80 x 24, and the repaint after a resize.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "support/renderer_terminal.h"
#include "vt/renderer.h"

namespace vt {
namespace {

using console::Screen;

// Rows 1 to 21 numbered and a prompt on row 22, as the title screen leaves
// them.
void PaintNumberedRows(Screen& screen) {
  screen.SetColour(7, 0);
  screen.ClearScreen();
  for (int row = 1; row <= 21; ++row) {
    screen.SetColour(row % 2 == 0 ? 15 : 14, row == 5 ? 1 : 0);
    screen.PrintText("row " + std::to_string(row) + " " + std::string(row * 3, '='), true);
  }
  screen.SetColour(7, 0);
  screen.PrintText("R1 = ", false);
  screen.SetCursorShape(console::CursorShape::kLine);
}

struct Step {
  const char* name;
  std::function<void(Screen&)> change;
  int top;  // the grid's row on the terminal's first row afterwards
  // The frame at most, in bytes; 0: not weighed.
  std::size_t most_bytes;
};

// Each step as the calculator and its line editor make them.
const std::vector<Step> kSteps = {
    {"the prompt", PaintNumberedRows, 1, 0},
    {"key labels shown", [](Screen& s) { s.SetKeyLabels(true); }, 2, 80},
    {"typing beside them", [](Screen& s) { s.PrintText("12", false); }, 2, 4},
    {"lines that scroll the text window",
     [](Screen& s) {
       s.PrintText("", true);
       for (int line = 1; line <= 3; ++line) s.PrintText("more " + std::to_string(line), true);
       s.PrintText("R2 = ", false);
     },
     2, 60},
    {"key labels hidden", [](Screen& s) { s.SetKeyLabels(false); }, 1, 40},
    {"a word on row 25",
     [](Screen& s) {
       s.Locate(25, 1);
       s.PrintText("bottom", false);
       s.Locate(10, 4);
     },
     2, 40},
    {"the output position on row 1", [](Screen& s) { s.Locate(1, 1); }, 1, 40},
    {"row 25 blank again, the position on it",
     [](Screen& s) {
       s.Locate(25, 1);
       s.PrintText("      ", false);
     },
     2, 0},
    {"a cleared screen", [](Screen& s) { s.ClearScreen(); }, 1, 0},
    {"the farewell",
     [](Screen& s) {
       s.SetColour(14);
       s.PrintText("Thank you for using Astavoltrix. Goodbye!", true);
       s.SetColour(7, 0);
       s.PrintText(" ", true);
     },
     1, 0},
};

TerminalTraits WithoutLineMoves() {
  TerminalTraits traits = Traits(ColourMode::kAnsi16);
  traits.scroll_region = false;
  traits.insert_lines = false;
  return traits;
}

class WindowTest : public ::testing::TestWithParam<TerminalTraits> {};

// After every frame the terminal of 24 rows shows the grid's rows from the
// window's top as the model has them, the cursor on the output position.
TEST_P(WindowTest, ShowsTheRowsWrittenAndTheCursorsRow) {
  const bool moves_lines = GetParam().scroll_region;
  for (const int columns : {80, 100}) {
    SCOPED_TRACE(columns);
    Screen screen;
    Renderer renderer(GetParam());
    renderer.Resize(24, columns);
    Terminal terminal(24, columns);
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.name);
      step.change(screen);
      const std::string out = Frame(renderer, screen, terminal);
      EXPECT_EQ(renderer.WindowTop(screen), step.top);
      EXPECT_TRUE(ShowsModel(terminal, screen, step.top));
      const int column = std::min(screen.column(), console::kScreenColumns);
      EXPECT_EQ(terminal.Position(), std::pair(screen.row() - step.top + 1, column));
      // A move of the window by a row scrolls the terminal: the rows that
      // stay are not sent again.
      if (moves_lines && step.most_bytes > 0) {
        EXPECT_LE(out.size(), step.most_bytes) << out;
      }
      EXPECT_FALSE(HasStrayControl(out));
    }
    // Beyond the grid's columns nothing but blanks.
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(terminal.RowText(row, columns).substr(80), std::string(columns - 80, ' '));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Traits, WindowTest,
                         ::testing::Values(Traits(ColourMode::kAnsi16), WithoutLineMoves()),
                         [](const ::testing::TestParamInfo<TerminalTraits>& info) {
                           return std::string(info.param.scroll_region ? "LineMoves" : "Repaints");
                         });

// A terminal of 25 rows or more never moves the grid.
TEST(WindowTest, TheWholeGridOnTwentyFiveRowsAndMore) {
  for (const int rows : {25, 30}) {
    Screen screen;
    PaintNumberedRows(screen);
    screen.SetKeyLabels(true);
    Renderer renderer(Traits(ColourMode::kAnsi16));
    renderer.Resize(rows, 80);
    Terminal terminal(rows, 80);
    Frame(renderer, screen, terminal);
    EXPECT_EQ(renderer.WindowTop(screen), 1);
    EXPECT_TRUE(ShowsModel(terminal, screen));
  }
}

// The error report goes on below the window's last row, scrolling the
// terminal as a shell's output does; the rows beside it are the model's.
TEST(WindowTest, ReportScrollsTheTerminalBelowTheWindow) {
  Screen screen;
  PaintNumberedRows(screen);
  screen.PrintText("1", true);
  screen.PrintText("R2 = 1", true);
  screen.PrintText("C1 = 1", true);
  screen.SetCursorShape(console::CursorShape::kHidden);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  renderer.Resize(24, 80);
  Terminal terminal(24, 80);
  Frame(renderer, screen, terminal);
  ASSERT_EQ(screen.row(), 24);
  std::string out;
  renderer.RenderRawLineEnd(out);
  renderer.RenderRaw("Overflow", out);
  renderer.RenderRawLineEnd(out);
  renderer.RenderRawLineEnd(out);
  renderer.RenderRaw("Hit any key to return to system", out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.RowText(22, 8), "Overflow");
  EXPECT_EQ(terminal.RowText(24, 31), "Hit any key to return to system");
  EXPECT_EQ(terminal.RowText(20, 6), "C1 = 1");
  EXPECT_EQ(terminal.Position(), std::pair(24, 32));
}

// Below 80 x 24 the notice, its lines broken between words only, as many
// as there are rows.
TEST(NoticeTest, FitsTheTerminal) {
  struct Case {
    int rows;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {23, 80, {"Please make the terminal at least 80 x 24.", "Ctrl+C ends the program."}},
      {24, 79, {"Please make the terminal at least 80 x 24.", "Ctrl+C ends the program."}},
      {10, 40, {"Please make the terminal at least", "80 x 24.", "Ctrl+C ends the program."}},
      {10, 24, {"Please make the terminal", "at least 80 x 24.", "Ctrl+C ends the program."}},
      {8, 16, {"Please make the", "terminal at", "least 80 x 24.", "Ctrl+C ends the", "program."}},
      // No room for the size as one word.
      {9, 7, {"Please", "make", "the", "termina", "l at", "least", "80 x", "24.", "Ctrl+C"}},
      {1, 80, {"Please make the terminal at least 80 x 24."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    Screen screen;
    PaintNumberedRows(screen);
    Renderer renderer(Traits(ColourMode::kAnsi16));
    renderer.Resize(c.rows, c.columns);
    Terminal terminal(c.rows, c.columns);
    terminal.Feed("old content");
    Frame(renderer, screen, terminal);
    ASSERT_TRUE(renderer.shows_notice());
    for (int row = 1; row <= c.rows; ++row) {
      std::string text = terminal.RowText(row, c.columns);
      text.erase(text.find_last_not_of(' ') + 1);
      const std::string expected = row <= static_cast<int>(c.lines.size()) ? c.lines[row - 1] : "";
      EXPECT_EQ(text, expected) << "row " << row;
    }
    EXPECT_FALSE(terminal.cursor().visible);
  }
}

// Terminals differ in what they show after a resize (some bring lines back
// from their scrollback, some reflow them): the grid is drawn on a cleared
// terminal, and beyond it and in the cells the model never touched there is
// nothing.
TEST(ResizeTest, GridIsDrawnOnAClearedTerminal) {
  struct Case {
    const char* name;
    std::pair<int, int> from, to;
    // What the terminal shows of its own after the resize.
    const char* left;
    bool touched_everywhere;
  };
  const Case cases[] = {
      {"larger", {25, 80}, {30, 100}, "\x1b[27;3Hfrom the scrollback\x1b[3;85Hreflowed", true},
      {"larger from the window", {24, 80}, {26, 90}, "\x1b[26;1Hfrom the scrollback", true},
      {"taller only", {25, 80}, {40, 80}, "\x1b[31;1Hfrom the scrollback", true},
      {"larger, cells never touched",
       {25, 80},
       {30, 100},
       "\x1b[27;3Hscrollback\x1b[12;50Hreflowed",
       false},
      {"the grid's size, cells never touched", {30, 100}, {25, 80}, "\x1b[12;50Hreflowed", false},
      {"the window, cells never touched", {25, 80}, {24, 80}, "\x1b[12;50Hreflowed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    if (c.touched_everywhere) {
      PaintNumberedRows(screen);
    } else {
      screen.Locate(2, 4);
      screen.PrintText("written on a screen taken over", false);
    }
    Renderer renderer(Traits(ColourMode::kAnsi16));
    renderer.Resize(c.from.first, c.from.second);
    Terminal terminal(c.from.first, c.from.second);
    Frame(renderer, screen, terminal);
    ASSERT_TRUE(ShowsModel(terminal, screen));

    terminal.Resize(c.to.first, c.to.second);
    terminal.Feed(c.left);
    renderer.Resize(c.to.first, c.to.second);
    Frame(renderer, screen, terminal);
    EXPECT_TRUE(ShowsModel(terminal, screen));
    std::string left_over;
    for (int row = 1; row <= c.to.first; ++row) {
      for (int column = 1; column <= c.to.second; ++column) {
        const bool model = row <= console::kScreenRows && column <= console::kScreenColumns &&
                           screen.touched(row, column);
        if (!model && terminal.Glyph(row, column) != U' ') {
          left_over += " " + std::to_string(row) + "," + std::to_string(column);
        }
      }
    }
    EXPECT_EQ(left_over, "");
  }
}

}  // namespace
}  // namespace vt
