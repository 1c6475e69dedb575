// The title screen as a real terminal shows it: every cell's text and
// colours, the cursor, larger and smaller terminals.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"
#include "support/sgr_parameters.h"

namespace e2e {
namespace {

// The expected foreground map of a row: colour for its visible characters.
std::string Foreground(const std::string& text, char colour, int width = 80) {
  std::string map(static_cast<std::size_t>(width), '.');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') map[i] = colour;
  }
  return map;
}

void ExpectTitleScreen(const PtyTerminal& term, int width) {
  for (int row = 1; row <= 21; ++row) {
    SCOPED_TRACE(row);
    const std::string& text = kTitleRows[static_cast<std::size_t>(row - 1)];
    if (row == 3 || row == 4) {
      EXPECT_NE(term.RowTrimmed(row), "");
      EXPECT_LE(term.RowTrimmed(row).size(), 80u);
      EXPECT_EQ(VisibleForeground(term, row),
                Foreground(term.RowTrimmed(row), TitleRowColour(row), width));
    } else {
      EXPECT_EQ(term.RowTrimmed(row), text);
      EXPECT_EQ(VisibleForeground(term, row), Foreground(text, TitleRowColour(row), width));
    }
    EXPECT_EQ(NearestBackground(term, row), TitleRowBackground(row, width));
  }
  EXPECT_EQ(term.RowTrimmed(kFirstPromptRow), kFirstPrompt);
  EXPECT_EQ(VisibleForeground(term, kFirstPromptRow).substr(0, kFirstPromptForeground.size()),
            kFirstPromptForeground);
  for (int row = 23; row <= term.rows(); ++row) EXPECT_EQ(term.RowTrimmed(row), "") << row;
}

TEST(TitleScreenTest, EveryCellInItsColoursAndTheCursorAtTheFirstPrompt) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  ASSERT_TRUE(term.WaitForQuiet());
  ExpectTitleScreen(term, 80);
  const CursorState cursor = term.Cursor();
  EXPECT_EQ(cursor.row, kFirstPromptRow);
  EXPECT_EQ(cursor.column, kFirstPromptCursorColumn);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shape, CursorShape::kUnderline);  // overwrite mode: a thin line
  EXPECT_FALSE(term.alt_screen());                   // the screen is taken over, not switched
}

TEST(TitleScreenTest, SameScreenInEveryColourMode) {
  const std::vector<std::map<std::string, std::optional<std::string>>> environments = {
      {{"TERM", "xterm"}},
      {{"TERM", "xterm-256color"}},
      {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
      {{"TERM", "linux"}},
  };
  for (const auto& env : environments) {
    SCOPED_TRACE(env.at("TERM").value() + (env.count("COLORTERM") ? " truecolor" : ""));
    PtyTerminal term;
    PtyOptions options;
    options.env = env;
    ASSERT_TRUE(StartCalculator(term, options));
    ASSERT_TRUE(term.WaitForQuiet());
    // In 256 colours the palette entries are only near the VGA colours.
    if (env.at("TERM").value() == "xterm-256color" && !env.count("COLORTERM")) {
      EXPECT_EQ(NearestVga(term.Cell(5, 4).bg.rgb), 1);
      EXPECT_EQ(NearestVga(term.Cell(21, 1).fg.rgb), 14);
      EXPECT_EQ(term.RowTrimmed(1), kTitleRows[0]);
    } else {
      ExpectTitleScreen(term, 80);
    }
  }
}

TEST(TitleScreenTest, LargerTerminalShowsTheGridTopLeftAndNothingStale) {
  PtyTerminal term;
  // Earlier content everywhere, which the cleared screen must remove.
  std::string stale;
  for (int row = 1; row <= 30; ++row)
    stale += "\x1b[" + std::to_string(row) + ";1H" + std::string(100, '#');
  term.Inject(stale);
  PtyOptions options;
  options.rows = 30;
  options.columns = 100;
  ASSERT_TRUE(StartCalculator(term, options));
  ASSERT_TRUE(term.WaitForQuiet());
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(term.Row(row).find('#'), std::string::npos) << row << ": " << term.Row(row);
  }
  ExpectTitleScreen(term, 100);
}

TEST(TitleScreenTest, SmallTerminalGetsANoticeUntilItGrows) {
  PtyTerminal term;
  PtyOptions options;
  options.rows = 20;
  options.columns = 60;
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForText("80"));
  EXPECT_EQ(term.ScreenDump().find("ASTAVOLTRIX"), std::string::npos);
  term.Resize(25, 80);
  ASSERT_TRUE(term.WaitForRow(22, "R1 = "));
  ASSERT_TRUE(term.WaitForQuiet());
  ExpectTitleScreen(term, 80);
}

TEST(TitleScreenTest, UnchangedScreenCostsNothingMore) {
  PtyTerminal term;
  ASSERT_TRUE(StartCalculator(term));
  ASSERT_TRUE(term.WaitForQuiet());
  const std::size_t painted = term.output().size();
  const ScreenSnapshot before = Snapshot(term);
  // A key without a use in the editor only rings the bell: no cell is sent
  // again, at most the cursor is hidden and shown around the bell.
  term.Send(keys::kUp);
  ASSERT_TRUE(term.WaitFor([&] { return term.bell_count() == 1; }));
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(Snapshot(term), before);
  EXPECT_LE(term.OutputSince(painted).size(), 16u)
      << testing::PrintToString(term.OutputSince(painted));
}

// Terminals whose descriptions lack the erases, REP or background colour
// erase, and a name with no description at all (taken for ANSI), show the
// same screen.
TEST(TitleScreenTest, SameScreenWhateverTheTerminalsSequences) {
  for (const char* name : {"screen", "tmux-256color", "no-such-terminal-anywhere"}) {
    SCOPED_TRACE(name);
    PtyTerminal term;
    PtyOptions options;
    options.env["TERM"] = name;
    ASSERT_TRUE(StartCalculator(term, options));
    ASSERT_TRUE(term.WaitForQuiet());
    ExpectTitleScreen(term, 80);
  }
}

using test_support::SgrParameters;

// Without colour, wanted so (NO_COLOR) or for want of it (a vt100): not one
// colour sequence, and still the drawing's block in reverse video and the
// bright texts in bold.
TEST(TitleScreenTest, NoColourWhereNoneIsWantedOrPossible) {
  const std::vector<std::map<std::string, std::optional<std::string>>> environments = {
      {{"NO_COLOR", "1"}},
      {{"TERM", "vt100"}},
  };
  for (const auto& env : environments) {
    SCOPED_TRACE(env.begin()->first + "=" + env.begin()->second.value());
    PtyTerminal term;
    PtyOptions options;
    options.env = env;
    ASSERT_TRUE(StartCalculator(term, options));
    ASSERT_TRUE(term.WaitForQuiet());
    for (const int parameter : SgrParameters(term.output())) {
      EXPECT_FALSE((parameter >= 30 && parameter <= 49) || (parameter >= 90 && parameter <= 107))
          << "SGR " << parameter;
    }
    for (int row = 1; row <= 21; ++row) {
      if (row != 3 && row != 4) {
        EXPECT_EQ(term.RowTrimmed(row), kTitleRows[row - 1]) << row;
      }
      for (int column = 1; column <= 80; ++column) {
        const Cell cell = term.Cell(row, column);
        const bool block = row >= 5 && row <= 20 && column >= 4 && column <= 76;
        ASSERT_EQ(cell.reverse, block) << row << "," << column;
        // The title, the drawing and the instruction are bright; the credit
        // lines are green.
        if (cell.text != " ") {
          ASSERT_EQ(cell.bold, row != 3 && row != 4) << row << "," << column;
        }
      }
    }
    term.Send(keys::kEnter);
    EXPECT_EQ(term.WaitForExit(), Exited(0));
  }
}

}  // namespace
}  // namespace e2e
