/*
 * Drives a Screen through its public calls and compares the resulting characters, attributes and
 * output position with expected ones. Row, Digits and Screenful build expected text, while
 * AllRows, RowAttributes and PositionOf read the screen back in the same form. Most tests are
 * tables whose cases start from a new Screen, so no case depends on an earlier one. Errors are
 * turned into values by ErrorOf, which lets good and bad arguments share a table.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "errors/error_code.h"
#include "errors/raise_error.h"
#include "numeric/integer_text.h"

namespace console {
namespace {

using numeric::IntegerText;

using Rows = std::vector<std::string>;

// A row as RowText gives it: the text from a column on, blanks elsewhere.
std::string Row(std::string text, int column = 1) {
  // Column 3 puts two blanks in front, so the text starts at index 2. The resize then pads to 80
  // characters, and would also cut a longer text without notice, so callers stay within the row.
  text.insert(0, static_cast<std::size_t>(column - 1), ' ');
  text.resize(kScreenColumns, ' ');
  return text;
}

// "1234567890123..." of the given length, so that a wrap shows where it cut.
std::string Digits(int length) {
  std::string text;
  // Starts at '1', and the tenth character is '0'. As 80 is a multiple of ten, the part of
  // Digits(100) that wraps starts at '1' again and equals Digits(20).
  for (int i = 0; i < length; ++i) text += static_cast<char>('0' + (i + 1) % 10);
  return text;
}

Rows AllRows(const Screen& screen) {
  Rows rows;
  // Screen rows count from 1, vector entries from 0: row 1 lands in entry 0.
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(screen.RowText(row));
  return rows;
}

// The whole screen with the given rows (1 upwards) and blanks below them.
Rows Screenful(Rows top) {
  // The resize appends copies of a blank row up to 25, so an empty list stands for a wholly blank
  // screen.
  top.resize(kScreenRows, Row(""));
  return top;
}

// Entry 0 is column 1. Read apart from the text because a written blank and an untouched one
// differ in nothing but their attribute.
std::vector<std::uint8_t> RowAttributes(const Screen& screen, int row) {
  std::vector<std::uint8_t> attributes;
  for (int column = 1; column <= kScreenColumns; ++column) {
    attributes.push_back(screen.At(row, column).attribute);
  }
  return attributes;
}

std::vector<std::uint8_t> Uniform(std::uint8_t attribute) {
  return std::vector<std::uint8_t>(kScreenColumns, attribute);
}

struct Position {
  int row;
  int column;
  friend bool operator==(const Position&, const Position&) = default;
};

Position PositionOf(const Screen& screen) { return {screen.row(), screen.column()}; }

// GoogleTest finds this by argument-dependent lookup and prints a failed position as "2,32"
// instead of raw bytes, so it must stay in the namespace of Position.
void PrintTo(const Position& p, std::ostream* os) { *os << p.row << "," << p.column; }

// The code of the run-time error a call raises, or kNoError.
template <typename Call>
errors::ErrorCode ErrorOf(Call call) {
  // Catches RuntimeError alone; another exception passes through and fails the test instead of
  // being taken for an error code.
  try {
    call();
  } catch (const errors::RuntimeError& error) {
    return error.code;
  }
  return errors::kNoError;
}

// Overrides the bell alone; the other events fall to the empty methods of the base class.
class BellCounter : public ScreenObserver {
 public:
  void OnBell() override { ++bells; }
  int bells = 0;
};

// At column 75 six columns are left, so 31 digits move to row 2 and end at column 32. At column 50
// exactly 31 are left, so the same text stays and ends at 81. One digit more and it moves.
TEST(ScreenTest, FitRuleMovesATextThatDoesNotFitUnlessItStartsAtColumnOne) {
  struct Case {
    int column;
    int length;
    Rows rows;  // Rows 1 to 3 afterwards.
    Position end;
  } const kCases[] = {
      {75, 31, {Row(""), Row(Digits(31)), Row("")}, {2, 32}},
      {50, 31, {Row(Digits(31), 50), Row(""), Row("")}, {1, 81}},
      {50, 32, {Row(""), Row(Digits(32)), Row("")}, {2, 33}},
      {80, 1, {Row("1", 80), Row(""), Row("")}, {1, 81}},
      // From column 1 nothing moves, however long: the text wraps.
      {1, 100, {Row(Digits(80)), Row(Digits(20)), Row("")}, {2, 21}},
      // Longer than a row and not at column 1: moved first, then wrapped.
      {2, 81, {Row(""), Row(Digits(80)), Row("1")}, {3, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", length " << c.length);
    Screen screen;
    // Locate accepts columns 1 to 80, so these cases start within a row and not at the full-row
    // column 81.
    screen.Locate(1, c.column);
    screen.PrintText(Digits(c.length), false);
    const Rows rows = AllRows(screen);
    // The longest case reaches row 3, so the first three rows hold all the text a case writes.
    EXPECT_EQ(Rows(rows.begin(), rows.begin() + 3), c.rows);
    EXPECT_EQ(PositionOf(screen), c.end);
  }
}

// The blanks around the number count towards its width: the four digits alone would fit in the
// five columns left, but the whole item does not and moves as one.
TEST(ScreenTest, IntegerItemsFollowTheFitRuleToo) {
  Screen screen;
  screen.Locate(1, 76);  // Five columns left; " 1440 " needs six.
  screen.PrintText(IntegerText(1440), false);
  EXPECT_EQ(screen.RowText(1), Row(""));
  EXPECT_EQ(screen.RowText(2), Row(" 1440 "));
}

TEST(ScreenTest, AFullRowStandsAtColumn81UntilTheNextCharacterOrLineEnd) {
  Screen screen;
  screen.PrintText(Digits(80), false);
  EXPECT_EQ(PositionOf(screen), (Position{1, 81}));

  // The line end from column 81 is the only one: no empty row follows.
  screen.PrintText("", true);
  // No room is left at column 81, but an empty text needs none, so the fit rule adds no line end
  // before the one asked for.
  EXPECT_EQ(PositionOf(screen), (Position{2, 1}));
  screen.PrintText(Digits(80), true);
  screen.PrintText("next", false);
  EXPECT_EQ(AllRows(screen), Screenful({Row(Digits(80)), Row(Digits(80)), Row("next")}));

  // A character at column 81 goes to the next row.
  Screen wrapped;
  wrapped.PrintText(Digits(80), false);
  // WriteCharacter does not apply the fit rule; here it is the delayed wrap that moves the output
  // to row 2.
  wrapped.WriteCharacter('x');
  EXPECT_EQ(AllRows(wrapped), Screenful({Row(Digits(80)), Row("x")}));
  EXPECT_EQ(PositionOf(wrapped), (Position{2, 2}));
}

// Rows 1 to 25 hold "row N" in attribute N; the colours are then 15 on 1.
Screen NumberedRows() {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    // Splits the row number into the two halves of the attribute: row 17 gives 1 on 1, which is
    // 0x11 or 17, and row 25 gives 9 on 1, which is 0x19 or 25.
    screen.SetColour(row % 16, row / 16);
    // Placing each row directly avoids line ends, which would scroll. Row 25 is accepted because
    // the key labels are off.
    screen.Locate(row, 1);
    screen.PrintText("row " + std::to_string(row), false);
  }
  // Gives attribute 0x1F, which no numbered row has, so the row blanked by a scroll can be told
  // from one that moved.
  screen.SetColour(15, 1);
  return screen;
}

// Each case causes exactly one scroll, by a different route into LineEnd, so all can share the
// same expectations for rows 1 to 23.
TEST(ScreenTest, LineEndsAndWrapsBelowTheWindowScrollRows1To24Only) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> act;
    std::string row24;
    std::string row25;
    Position end;
  } const kCases[] = {
      {"line end on row 24",
       [](Screen& s) {
         s.Locate(24, 7);
         s.PrintText("", true);
       },
       "",
       "row 25",
       {24, 1}},
      {"line feed on row 24",
       [](Screen& s) {
         s.Locate(24, 7);
         // A code below the printable range keeps PrintText off its direct route, so the line feed
         // is acted on and not stored as a glyph.
         s.PrintText("\n", false);
       },
       "",
       "row 25",
       {24, 1}},
      {"wrap on row 24",
       [](Screen& s) {
         // MoveTo is used because Locate refuses column 81.
         s.MoveTo(24, 81);
         s.WriteCharacter('x');
       },
       "x",
       "row 25",
       {24, 2}},
      {"line end on row 25",
       [](Screen& s) {
         s.Locate(25, 80);
         s.PrintText("", true);
       },
       "",
       "row 25",
       {24, 1}},
      {"carriage return on row 25",
       [](Screen& s) {
         s.Locate(25, 7);
         s.PrintText("\r", false);
       },
       "",
       "row 25",
       {24, 1}},
      // The part of the text on row 25 stays there: that row never moves.
      {"wrap on row 25",
       [](Screen& s) {
         s.Locate(25, 1);
         // The text starts at column 1, so its 82 characters are not moved first. Eighty fill row
         // 25, then 'a' triggers the line end and lands on row 24 after the scroll, leaving the
         // position at column 3.
         s.PrintText(std::string(80, '=') + "ab", false);
       },
       "ab",
       std::string(80, '='),
       {24, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Screen screen = NumberedRows();
    c.act(screen);
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(screen.RowText(row), Row("row " + std::to_string(row + 1))) << "row " << row;
      // Attributes must move with their characters. Column 1 is enough to look at, since just the
      // cells of the "row N" text were written in attribute N.
      EXPECT_EQ(RowAttributes(screen, row)[0], row + 1) << "row " << row;
    }
    EXPECT_EQ(screen.RowText(24), Row(c.row24));
    // Holds for the cases that write there too: the 'x' and "ab" use the same colours as the
    // blanked row.
    EXPECT_EQ(RowAttributes(screen, 24), Uniform(0x1F));
    EXPECT_EQ(screen.RowText(25), Row(c.row25));
    EXPECT_EQ(PositionOf(screen), c.end);
  }
}

// A start and an end position per code, with the edges of the window and row 25 among the starts,
// since the cursor moves behave differently there.
TEST(ScreenTest, ControlCodesMoveTheOutputPositionAndWriteNothing) {
  struct Case {
    Position start;
    char code;
    Position end;
  } const kCases[] = {
      {{3, 5}, '\a', {3, 5}},
      {{3, 5}, '\n', {4, 1}},
      {{3, 5}, '\r', {4, 1}},
      {{7, 9}, '\v', {1, 1}},
      {{25, 9}, '\v', {1, 1}},
      // 28: right, wrapping below the window's bottom row only.
      {{3, 5}, '\x1C', {3, 6}},
      {{3, 80}, '\x1C', {4, 1}},
      {{3, 81}, '\x1C', {4, 1}},
      {{24, 10}, '\x1C', {24, 11}},
      {{24, 80}, '\x1C', {24, 80}},
      {{25, 80}, '\x1C', {25, 80}},
      // 29: left, wrapping above the window's top row only.
      {{3, 5}, '\x1D', {3, 4}},
      {{3, 1}, '\x1D', {2, 80}},
      {{3, 81}, '\x1D', {3, 80}},
      {{1, 1}, '\x1D', {1, 1}},
      {{25, 1}, '\x1D', {25, 1}},
      {{25, 5}, '\x1D', {25, 4}},
      // 30 and 31: up and down inside the window; nothing outside it.
      {{3, 5}, '\x1E', {2, 5}},
      {{1, 5}, '\x1E', {1, 5}},
      {{25, 5}, '\x1E', {25, 5}},
      {{3, 5}, '\x1F', {4, 5}},
      {{24, 5}, '\x1F', {24, 5}},
      {{25, 5}, '\x1F', {25, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "code " << int{static_cast<unsigned char>(c.code)} << " at "
                                    << c.start.row << "," << c.start.column);
    Screen screen;
    BellCounter bells;
    screen.set_observer(&bells);
    screen.SetColour(14, 1);  // So that a blank written would show.
    // Needed for the starts at column 81, which Locate would reject with an error.
    screen.MoveTo(c.start.row, c.start.column);
    // Character by character: as a print item, a text at column 81 would
    // first get a line end from the fit rule.
    screen.WriteCharacter(static_cast<std::uint8_t>(c.code));
    EXPECT_EQ(AllRows(screen), Screenful({}));
    // A blank written by mistake would pass the text comparison above, but would carry 0x1E
    // instead of the initial 7.
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(RowAttributes(screen, row), Uniform(7));
    EXPECT_EQ(PositionOf(screen), c.end);
    // One ring for the bell code and none for the others, so a code that reaches the wrong case is
    // noticed even if the position happens to match.
    EXPECT_EQ(bells.bells, c.code == '\a' ? 1 : 0);
  }
}

TEST(ScreenTest, TabWritesAtLeastOneBlankUpToTheNextStop) {
  struct Case {
    Position start;
    Position end;
  } const kCases[] = {
      {{3, 1}, {3, 9}},
      {{3, 8}, {3, 9}},
      {{3, 9}, {3, 17}},
      {{3, 73}, {3, 81}},
      {{3, 80}, {3, 81}},
      // From column 81 the first blank wraps to the next row.
      {{3, 81}, {4, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "from column " << c.start.column);
    Screen screen;
    // Fills both rows a tab can reach with dots in attribute 7, so that overwritten cells stand
    // out. No line end follows the 80 dots, so each row is placed by MoveTo.
    for (int row = 3; row <= 4; ++row) {
      screen.MoveTo(row, 1);
      screen.PrintText(std::string(80, '.'), false);
    }
    screen.SetColour(14, 1);
    screen.MoveTo(c.start.row, c.start.column);
    screen.WriteCharacter('\t');
    EXPECT_EQ(PositionOf(screen), c.end);
    // Blanks are written as characters, in the current colours.
    const int first_row = c.start.column == 81 ? 4 : 3;
    // From column 81 the blanks start at column 1 of row 4; otherwise they start where the tab was
    // given.
    const int first_column = c.start.column == 81 ? 1 : c.start.column;
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The end column is not part of the range: from column 80 to 81 just column 80 is blanked,
      // and from 81 the blanks cover columns 1 to 8 of row 4.
      const bool blank = column >= first_column && column < c.end.column;
      // Compares whole cells, so a blank in the old colours fails as much as a dot in the new
      // ones.
      EXPECT_EQ(screen.At(first_row, column), blank ? (Cell{' ', 0x1E}) : (Cell{'.', 7}))
          << "column " << column;
    }
  }
  Screen screen;
  screen.PrintText("ab\tc", false);
  // The tab starts at column 3 and writes six blanks, which puts 'c' at column 9.
  EXPECT_EQ(screen.RowText(1), Row("ab      c"));
}

TEST(ScreenTest, FormFeedClearsTheWholeScreenInTheCurrentColours) {
  Screen screen;
  // Text on row 25 shows that a clear reaches beyond the scrolling window when no key labels are
  // shown.
  screen.Locate(25, 1);
  screen.PrintText("bottom", false);
  screen.Locate(10, 10);
  screen.PrintText("middle", false);
  screen.SetColour(15, 1);
  // The colours change before the clear and no text is written between, so 0x1F in all the cells
  // can come from the form feed alone.
  screen.PrintText("\f", false);
  EXPECT_EQ(AllRows(screen), Screenful({}));
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowAttributes(screen, row), Uniform(0x1F)) << "row " << row;
  }
  EXPECT_EQ(PositionOf(screen), (Position{1, 1}));
}

TEST(ScreenTest, OtherCodesBelow32AndCode8ShowTheirGlyph) {
  Screen screen;
  screen.Locate(2, 5);
  // The codes below 32 send the text through WriteCharacter, where they are not among the control
  // codes and so are stored like letters. The length is given to std::string so that all five
  // bytes are taken.
  screen.PrintText(std::string("\x08\x01\x1B\x7F\xFF", 5), false);
  EXPECT_EQ(screen.RowText(2), Row(std::string("\x08\x01\x1B\x7F\xFF", 5), 5));
  // Five glyphs from column 5 end at column 10: code 8 takes a cell as well and does not step
  // back.
  EXPECT_EQ(PositionOf(screen), (Position{2, 10}));
}

TEST(ScreenTest, SetColourTakesEachGivenValueInItsRange) {
  struct Case {
    std::optional<int> foreground;
    std::optional<int> background;
    // The remaining fields are the state after the call. For a refused call they repeat the
    // starting colours, 2 on 1.
    errors::ErrorCode error;
    int new_foreground;
    int new_background;
    std::uint8_t attribute;
  } const kCases[] = {
      // From 2 on 1 (attribute 0x12).
      {15, std::nullopt, errors::kNoError, 15, 1, 0x1F},
      {std::nullopt, 4, errors::kNoError, 2, 4, 0x42},
      {7, 0, errors::kNoError, 7, 0, 0x07},
      {31, std::nullopt, errors::kNoError, 31, 1, 0x9F},
      {16, 0, errors::kNoError, 16, 0, 0x80},
      {std::nullopt, 15, errors::kNoError, 2, 15, 0x72},
      {0, 8, errors::kNoError, 0, 8, 0x00},
      {32, std::nullopt, errors::kIllegalFunctionCall, 2, 1, 0x12},
      {-1, std::nullopt, errors::kIllegalFunctionCall, 2, 1, 0x12},
      {std::nullopt, 16, errors::kIllegalFunctionCall, 2, 1, 0x12},
      {std::nullopt, -1, errors::kIllegalFunctionCall, 2, 1, 0x12},
      // One bad argument keeps the good one from taking effect.
      {15, 16, errors::kIllegalFunctionCall, 2, 1, 0x12},
      {32, 0, errors::kIllegalFunctionCall, 2, 1, 0x12},
  };
  for (const Case& c : kCases) {
    // -99 marks an argument left out; no case passes it as a value, so the trace stays clear.
    SCOPED_TRACE(testing::Message() << "SetColour " << c.foreground.value_or(-99) << ", "
                                    << c.background.value_or(-99));
    Screen screen;
    screen.SetColour(2, 1);
    // The error is caught inside ErrorOf, so the checks below run after a refused call too and can
    // show that it changed nothing.
    EXPECT_EQ(ErrorOf([&] { screen.SetColour(c.foreground, c.background); }), c.error);
    EXPECT_EQ(screen.foreground(), c.new_foreground);
    EXPECT_EQ(screen.background(), c.new_background);
    EXPECT_EQ(screen.attribute(), c.attribute);
  }
}

TEST(ScreenTest, ColoursReachOnlyWhatIsWrittenAfterwards) {
  Screen screen;
  screen.SetColour(7, 1);
  screen.PrintText("a", false);
  // The background is left out and stays 1, so the attribute goes from 0x17 to 0x1F and not to
  // 0x0F.
  screen.SetColour(15);
  screen.PrintText("b", false);
  screen.SetColour(14);
  screen.PrintText("c", false);
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', 0x17}));
  EXPECT_EQ(screen.At(1, 2), (Cell{'b', 0x1F}));
  EXPECT_EQ(screen.At(1, 3), (Cell{'c', 0x1E}));
  // Not yet written, so it keeps the attribute from construction although the colours have changed
  // three times.
  EXPECT_EQ(screen.At(1, 4), (Cell{' ', 0x07}));
}

TEST(ScreenTest, LocateTakesEachGivenValueInItsRange) {
  struct Case {
    bool key_labels;
    std::optional<int> row;
    std::optional<int> column;
    errors::ErrorCode error;
    // For a refused call this is the starting position itself: neither coordinate may be taken
    // when the other is bad.
    Position end;  // From 3, 4.
  } const kCases[] = {
      {false, 1, 1, errors::kNoError, {1, 1}},
      {false, 24, 80, errors::kNoError, {24, 80}},
      {false, 25, 1, errors::kNoError, {25, 1}},
      {true, 24, 1, errors::kNoError, {24, 1}},
      {false, 10, std::nullopt, errors::kNoError, {10, 4}},
      {false, std::nullopt, 70, errors::kNoError, {3, 70}},
      {true, 25, 1, errors::kIllegalFunctionCall, {3, 4}},
      {false, 0, 1, errors::kIllegalFunctionCall, {3, 4}},
      {false, 1, 0, errors::kIllegalFunctionCall, {3, 4}},
      {false, 1, 81, errors::kIllegalFunctionCall, {3, 4}},
      {false, 26, 1, errors::kIllegalFunctionCall, {3, 4}},
      {false, -1, std::nullopt, errors::kIllegalFunctionCall, {3, 4}},
      // A good row is not taken with a bad column.
      {false, 10, 81, errors::kIllegalFunctionCall, {3, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "Locate " << c.row.value_or(-99) << ", "
                                    << c.column.value_or(-99) << (c.key_labels ? ", labels" : ""));
    Screen screen;
    // Comes before the first Locate and the snapshot, because showing or hiding the labels
    // rewrites row 25 and would otherwise count as a change made by Locate.
    screen.SetKeyLabels(c.key_labels);
    screen.Locate(3, 4);
    const Rows before = AllRows(screen);
    EXPECT_EQ(ErrorOf([&] { screen.Locate(c.row, c.column); }), c.error);
    EXPECT_EQ(PositionOf(screen), c.end);
    // Moving the position must leave the text alone, whether the call succeeds or raises an error.
    EXPECT_EQ(AllRows(screen), before);
  }
}

// A minus sign takes the place of the leading blank: 480 gives " 480 ", while -5 gives "-5 ". Both
// ends of the 16-bit range are included.
TEST(ScreenTest, IntegerItemsKeepTheirSignPositionAndTrailingBlank) {
  struct Case {
    std::int32_t value;
    const char* text;
  } const kCases[] = {
      {0, " 0 "}, {480, " 480 "}, {-5, "-5 "}, {32767, " 32767 "}, {-32768, "-32768 "},
  };
  for (const Case& c : kCases) {
    Screen screen;
    screen.PrintText(IntegerText(c.value), true);
    EXPECT_EQ(screen.RowText(1), Row(c.text));
    // The widest item has seven characters, so a single line end leads to row 2.
    EXPECT_EQ(PositionOf(screen), (Position{2, 1}));
  }
  Screen screen;
  screen.PrintText("Output frequency will be ", false);
  screen.PrintText(IntegerText(480), false);
  screen.PrintText(" Hz.", false);
  // Each item keeps its own blanks: the one ending the first text meets the number's leading one,
  // and the number's trailing one meets that before "Hz.", which makes two on each side.
  EXPECT_EQ(screen.RowText(1), Row("Output frequency will be  480  Hz."));
}

}  // namespace
}  // namespace console
