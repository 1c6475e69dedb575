/*
 * Drives the line editor with scripted keys on an in-memory screen and compares the text, cursor
 * index, insert flag, beeps and screen cells it leaves behind. Most behaviours are rows of one
 * table; each row is run by calling LineEditor::Step until Enter or until the script runs dry,
 * with live and redirected input, and typed with or without pauses as the row allows. The
 * remaining tests go through EditLine for what a row cannot express: the returned text, the error
 * at the end of input, the cursor during each wait, and a break. Each run has its own screen,
 * keyboard and script, and the output position must be set before the editor is built.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/end_requests.h"
#include "errors/raise_error.h"
#include "support/key_script.h"

namespace console {
namespace {

// A screen position the tests can name and compare, since the editor's own Position is private.
// The equality operator is what lets whole vectors of positions be compared.
struct Position {
  int row;
  // Runs to 81, not 80. From column 76 "abcde" has its last character at offset 79, column 80, so
  // Enter leaves column 81 of the same row; a wait instead shows cursor index 5 at offset 80,
  // which is column 1 of the next row.
  int column;
  friend bool operator==(const Position&, const Position&) = default;
};

// Tells a refused change from an accepted one that happens to leave the same text: both end with
// equal lines, but only the refusal beeps.
class BellCounter : public ScreenObserver {
 public:
  void OnBell() override { ++bells; }
  int bells = 0;
};

// Brings an expected row to the full screen width, so that the comparison also demands blanks
// behind the text and "" stands for an empty row. A text longer than 80 characters would be cut,
// not rejected.
std::string Padded(std::string text) {
  text.resize(kScreenColumns, ' ');
  return text;
}

// How a script is typed: as it is written, or with every key after a pause
// (each character its own group). Most rows must come out the same both ways.
enum class Pacing { kEither, kPaced, kAsWritten };

// One script and the state it must lead to. Designated initializers have to follow the order of
// these fields, so moving a field here means reordering the rows that name it. Text, cursor, bells
// and insert are compared for every row, even where the row leaves them at their defaults; at and
// rows only where given.
struct EditCase {
  const char* name;
  const char* script;
  std::string text;
  std::size_t cursor;
  // A row that omits this asserts that nothing beeped.
  int bells = 0;
  bool insert = false;
  Pacing pacing = Pacing::kEither;
  // Column 81 is a legal start: it is where a prompt that fills its row leaves the output
  // position, and the field then begins on the next row.
  Position start = {1, 1};
  // On a blank screen a cell the editor blanked looks like one it never touched. Over dots the two
  // differ: deleting three of ten characters must leave exactly three blanks between the text and
  // the dots.
  bool dots = false;  // the screen filled with "." before the field
  // Where the output position stands at the end: the cursor during the wait
  // that found no more keys, or just after the text after Enter.
  std::optional<Position> at = std::nullopt;
  // Rows as they must read, blank-padded to 80 columns.
  std::vector<std::pair<int, std::string>> rows = {};
};

// A line at LineBuffer::kMaxLength. It must stay defined above the table, which copies it while
// being initialized; within one source file that happens in order of definition.
const std::string k255(255, 'x');

// One row per behaviour; designated fields keep the rows short.
// clang-format off
const EditCase kEditCases[] = {
    // Character keys, overwrite and insert.
    {.name = "typing", .script = "4.7", .text = "4.7", .cursor = 3, .at = Position{1, 4},
     .rows = {{1, "4.7"}}},
    {.name = "overwrite", .script = "abc{Home}X", .text = "Xbc", .cursor = 1},
    {.name = "overwrite past the end", .script = "ab{Left}XYZ", .text = "aXYZ", .cursor = 4},
    {.name = "insert", .script = "abc{Home}{Ins}XY", .text = "XYabc", .cursor = 2, .insert = true,
     .rows = {{1, "XYabc"}}},
    {.name = "Ctrl+R", .script = "abc{Left}{^R}X", .text = "abXc", .cursor = 3, .insert = true},
    {.name = "Ins twice", .script = "abc{Home}{Ins}{Ins}X", .text = "Xbc", .cursor = 1},
    {.name = "control characters and high codes",
     .script = "{^A}{^D}{^O}{^P}{^Q}{^S}{^V}{^W}{^X}{^Y}{^Z}{#127}{#128}{#255}",
     .text = "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A\x7F\x80\xFF", .cursor = 14,
     .rows = {{1, "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A\x7F\x80\xFF"}}},
    {.name = "224 with a scan code is the cursor block",
     .script = "ab{224/75}{224/75}{240/77}{224/83}", .text = "a", .cursor = 1},
    {.name = "224 without a scan code is a character", .script = "{#224}{#240}",
     .text = "\xE0\xF0", .cursor = 2},

    // Deleting.
    {.name = "Backspace", .script = "abc{BS}", .text = "ab", .cursor = 2, .rows = {{1, "ab"}}},
    {.name = "Ctrl+H inside", .script = "abc{Left}{^H}", .text = "ac", .cursor = 1},
    {.name = "Backspace at the start", .script = "abc{Home}{BS}", .text = "bc", .cursor = 0,
     .rows = {{1, "bc"}}},
    {.name = "Backspace on an empty line", .script = "{BS}{BS}", .text = "", .cursor = 0},
    {.name = "Backspace keeps insert mode", .script = "abc{Left}{Ins}{BS}X", .text = "aXc",
     .cursor = 2, .insert = true},
    {.name = "Del", .script = "abc{Home}{Del}", .text = "bc", .cursor = 0},
    {.name = "Del at the end", .script = "abc{Del}", .text = "abc", .cursor = 3},
    {.name = "Ctrl+End", .script = "abcdef{Home}{Right}{Right}{CEnd}", .text = "ab", .cursor = 2,
     .rows = {{1, "ab"}}},
    {.name = "Ctrl+E", .script = "abcdef{Left}{^E}", .text = "abcde", .cursor = 5},
    {.name = "Esc", .script = "abc{Esc}", .text = "", .cursor = 0, .at = Position{1, 1},
     .rows = {{1, ""}}},
    {.name = "Ctrl+U, then typing", .script = "abc{^U}7", .text = "7", .cursor = 1},

    // Moving.
    {.name = "Left", .script = "abc{Left}{^]}", .text = "abc", .cursor = 1},
    {.name = "Left at the start", .script = "a{Left}{Left}", .text = "a", .cursor = 0},
    {.name = "Right", .script = "abc{Home}{Right}{^\\}", .text = "abc", .cursor = 2},
    {.name = "Right at the end adds a blank", .script = "12{Right}{Right}", .text = "12  ",
     .cursor = 4, .at = Position{1, 5}},
    {.name = "Home, End", .script = "abc{Home}{End}{^K}", .text = "abc", .cursor = 0},
    {.name = "Ctrl+N", .script = "abc{Home}{^N}", .text = "abc", .cursor = 3},

    // Word moves.
    {.name = "Ctrl+Left to the word start", .script = "12 abc{CLeft}", .text = "12 abc",
     .cursor = 3},
    {.name = "Ctrl+Left twice", .script = "12 abc{CLeft}{^B}", .text = "12 abc", .cursor = 0},
    {.name = "Ctrl+Left over separators", .script = "ab, .{CLeft}", .text = "ab, .",
     .cursor = 0},
    {.name = "Ctrl+Left inside a word", .script = "x abcd{Left}{Left}{CLeft}", .text = "x abcd",
     .cursor = 2},
    {.name = "Ctrl+Right", .script = "ab  cd.ef{Home}{CRight}", .text = "ab  cd.ef", .cursor = 4},
    {.name = "Ctrl+Right on", .script = "ab  cd.ef{Home}{CRight}{^F}", .text = "ab  cd.ef",
     .cursor = 7},
    {.name = "Ctrl+Right to the end", .script = "ab  cd.ef{Home}{CRight}{^F}{CRight}",
     .text = "ab  cd.ef", .cursor = 9},
    {.name = "high codes separate words", .script = "ab{#130}cd{Home}{CRight}",
     .text = "ab\x82" "cd", .cursor = 3},
    {.name = "Ctrl+Right from separators", .script = " .x{Home}{CRight}", .text = " .x",
     .cursor = 2},

    // Tab.
    {.name = "Tab on an empty line", .script = "{Tab}", .text = "        ", .cursor = 8},
    {.name = "Tab to the next multiple of 8", .script = "abc{^I}", .text = "abc     ",
     .cursor = 8},
    {.name = "Tab at a multiple of 8", .script = "abcdefgh{Tab}", .text = "abcdefgh        ",
     .cursor = 16},
    {.name = "Tab overwrites", .script = "abcdefgh{Home}{Tab}", .text = "        ", .cursor = 8,
     .rows = {{1, ""}}},
    {.name = "Tab overwrites part", .script = "abcdefghij{Home}{Right}{Right}{Right}{Tab}",
     .text = "abc     ij", .cursor = 8},
    {.name = "Tab inserts", .script = "abcdefgh{Home}{Ins}{Tab}", .text = "        abcdefgh",
     .cursor = 8, .insert = true},

    // Keys that end insert mode before their effect, and keys that keep it.
    {.name = "Left ends insert", .script = "ab{Ins}{Left}X", .text = "aX", .cursor = 2},
    {.name = "Right ends insert", .script = "ab{Home}{Ins}{Right}X", .text = "aX", .cursor = 2},
    {.name = "Home ends insert", .script = "ab{Ins}{Home}X", .text = "Xb", .cursor = 1},
    {.name = "End ends insert", .script = "ab{Home}{Ins}{End}", .text = "ab", .cursor = 2},
    {.name = "Ctrl+Left ends insert", .script = "ab{Ins}{CLeft}X", .text = "Xb", .cursor = 1},
    {.name = "Ctrl+Right ends insert", .script = "ab{Home}{Ins}{CRight}", .text = "ab",
     .cursor = 2},
    {.name = "Ctrl+End ends insert", .script = "ab{Ins}{CEnd}", .text = "ab", .cursor = 2},
    {.name = "Esc ends insert", .script = "ab{Ins}{Esc}X", .text = "X", .cursor = 1},
    {.name = "Ctrl+J does nothing but end insert", .script = "ab{Home}{Ins}{^J}X", .text = "Xb",
     .cursor = 1},
    {.name = "Del, Tab, Ctrl+T keep insert", .script = "ab{Home}{Ins}{Del}{Tab}{^T}{^T}",
     .text = "        b", .cursor = 8, .insert = true},

    // Keys that only beep, and keys that do nothing at all.
    {.name = "beep keys",
     .script = "a{Ins}{Up}{Down}{PgUp}{PgDn}{CHome}{CPgUp}{CPgDn}{STab}{^G}{^L}{^^}{^_}{0/3}"
               "{0/16}{0/25}{0/30}{0/38}{0/44}{0/50}{0/120}{0/131}{0/84}{0/93}{0/94}{0/113}"
               "{0/135}{0/140}",
     .text = "a", .cursor = 1, .bells = 27, .insert = true},
    {.name = "function keys and unknown keys",
     .script = "a{Ins}{F1}{0/60}{0/64}{F10}{F11}{F12}{0/1}{0/26}{0/39}{0/43}{0/51}{0/114}"
               "{0/141}{0/255}{224/145}",
     .text = "a", .cursor = 1, .insert = true},

    // Enter: the cursor goes to the end of the text, the position just after it.
    {.name = "Enter", .script = "4.7{Home}{Enter}", .text = "4.7", .cursor = 3,
     .at = Position{1, 4}},
    {.name = "Ctrl+M", .script = "5{^M}", .text = "5", .cursor = 1},
    {.name = "Enter on a cleared field", .script = "123{Esc}{Enter}", .text = "", .cursor = 0,
     .at = Position{1, 1}},

    // The key-label line on row 25; the field is not touched.
    {.name = "Ctrl+T shows the labels", .script = "ab{Left}{^T}", .text = "ab", .cursor = 1,
     .at = Position{1, 2},
     .rows = {{1, "ab"},
              {25, "1       2       3       4       5       6       7       8       9       10"}}},
    {.name = "Ctrl+T twice hides them", .script = "{^T}ab{^T}", .text = "ab", .cursor = 2,
     .rows = {{25, ""}}},

    // The length limit.
    {.name = "the 256th character", .script = "{255*x}y", .text = k255, .cursor = 255,
     .bells = 1, .pacing = Pacing::kPaced},
    {.name = "insert into a full line", .script = "{255*x}{Home}{Ins}y", .text = k255,
     .cursor = 0, .bells = 1, .insert = true, .pacing = Pacing::kPaced},
    {.name = "overwrite in a full line", .script = "{255*x}{Home}y", .text = "y" + k255.substr(1),
     .cursor = 1, .pacing = Pacing::kPaced},
    {.name = "Right at the end of a full line", .script = "{255*x}{Right}", .text = k255,
     .cursor = 255, .bells = 1, .pacing = Pacing::kPaced},
    {.name = "Tab that would pass the limit", .script = "{250*x}{Tab}",
     .text = std::string(250, 'x'), .cursor = 250, .bells = 1, .pacing = Pacing::kPaced},
    {.name = "a typed-ahead group is refused whole", .script = "{240*x}{.}{20*y}",
     .text = std::string(240, 'x') + "yyyy", .cursor = 244, .bells = 1,
     .pacing = Pacing::kAsWritten},
    {.name = "a group holds 16 characters", .script = "{239*x}{.}{17*y}",
     .text = std::string(239, 'x') + std::string(16, 'y'), .cursor = 255, .bells = 1,
     .pacing = Pacing::kAsWritten},

    // A field over several rows.
    {.name = "wrap", .script = "abcdefghij", .text = "abcdefghij", .cursor = 10,
     .start = {1, 76}, .dots = true, .at = Position{2, 6},
     .rows = {{1, std::string(75, '.') + "abcde"}, {2, "fghij" + std::string(75, '.')}}},
    {.name = "cursor past the last column shows on the next row", .script = "abcde",
     .text = "abcde", .cursor = 5, .start = {1, 76}, .at = Position{2, 1}},
    {.name = "Enter after a text ending in column 80", .script = "abcde{Enter}", .text = "abcde",
     .cursor = 5, .start = {1, 76}, .at = Position{1, 81}},
    {.name = "a prompt that filled its row", .script = "ab", .text = "ab", .cursor = 2,
     .start = {3, 81}, .at = Position{4, 3}, .rows = {{3, ""}, {4, "ab"}}},
    {.name = "deleting on a wrapped field blanks what it no longer covers",
     .script = "abcdefghij{Home}{Del}{Del}{Del}", .text = "defghij", .cursor = 0,
     .start = {1, 76}, .dots = true, .at = Position{1, 76},
     .rows = {{1, std::string(75, '.') + "defgh"}, {2, "ij   " + std::string(75, '.')}}},
    {.name = "Esc on a wrapped field", .script = "abcdefghij{Esc}", .text = "", .cursor = 0,
     .start = {1, 76}, .dots = true, .at = Position{1, 76},
     .rows = {{1, std::string(75, '.') + "     "}, {2, "     " + std::string(75, '.')}}},
    {.name = "the window scrolls with the field", .script = "abcdefg", .text = "abcdefg",
     .cursor = 7, .start = {24, 76}, .dots = true, .at = Position{24, 3},
     .rows = {{22, std::string(80, '.')},
              {23, std::string(75, '.') + "abcde"},
              {24, "fg"},
              {25, ""}}},
    {.name = "the cursor scrolls the window at the bottom right", .script = "abcde",
     .text = "abcde", .cursor = 5, .start = {24, 76}, .at = Position{24, 1},
     .rows = {{23, std::string(75, ' ') + "abcde"}, {24, ""}}},
    {.name = "a full line from column 1 of row 24", .script = "{.}{255*7}",
     .text = std::string(255, '7'), .cursor = 255, .pacing = Pacing::kAsWritten, .start = {24, 1},
     .at = Position{24, 16},
     .rows = {{20, ""},
              {21, std::string(80, '7')},
              {22, std::string(80, '7')},
              {23, std::string(80, '7')},
              {24, std::string(15, '7')}}},
};
// clang-format on

struct Outcome {
  // A copy, because the editor that owns the line is gone when Run returns.
  std::string text;
  std::size_t cursor;
  bool insert;
  int bells;
  Position at;
  CursorShape shape;
};

// One run of a script on a fresh screen and keyboard.
struct EditRun {
  // Meant for one call per object: the bell count is never reset and the screen keeps what was
  // drawn, so a second run would start from the first one's leftovers.
  Outcome Run(const EditCase& c, bool live, bool paced) {
    std::vector<ScriptItem> items = ParseKeyScript(c.script);
    if (paced) items = Paced(std::move(items));
    ScriptedInput input(std::move(items));
    keyboard_.set_input(&input, live);
    screen_.set_observer(&bells_);
    if (c.dots) FillWithDots(screen_);
    // Has to come before the editor is built, because its constructor reads the output position
    // once as the origin of the field.
    screen_.MoveTo(c.start.row, c.start.column);
    LineEditor editor(screen_, keyboard_);
    try {
      // Without Enter the loop ends by an exception from the wait in NextKey. By then the previous
      // key has been acted on and redrawn and PlaceCursor has run, so line and position are
      // complete: after "4.7" the position is row 1, column 4.
      while (editor.Step()) {
      }
    } catch (const errors::RuntimeError& error) {
      // Every script without Enter runs out of keys inside the line.
      EXPECT_EQ(error.code, errors::kInputPastEndOfFile);
    }
    // Reached after Enter and after the error alike; the editor is declared outside the try block
    // so that its line can still be read here.
    return Outcome{editor.line().text(),
                   editor.line().cursor(),
                   editor.line().insert_mode(),
                   bells_.bells,
                   Position{screen_.row(), screen_.column()},
                   screen_.cursor_shape()};
  }

  // Members rather than locals of Run, so that the caller can still read the rows of the screen
  // afterwards.
  Screen screen_;
  Keyboard keyboard_;
  BellCounter bells_;
};

// The two ways of typing, each with keys from a terminal and redirected.
struct Mode {
  bool live;
  bool paced;
};

// A row with Pacing::kEither is run in four modes, the others in the two that match their pacing.
// The same expectations hold in each, so neither the source of the keys nor their grouping may
// change the result.
TEST(LineEditorTable, EveryCase) {
  for (const EditCase& c : kEditCases) {
    for (Mode mode : {Mode{true, false}, Mode{false, false}, Mode{true, true}, Mode{false, true}}) {
      // Grouping changes the outcome at the length limit. Typed ahead, 255 x and a y make fifteen
      // groups of 16 and a last one of 15 x and the y; that one would reach 256 and is refused
      // whole, leaving 240 characters instead of 255.
      if (c.pacing == Pacing::kPaced && !mode.paced) continue;
      // These rows are about the groups themselves. With 240 x in the line, 20 y typed ahead give
      // one refused group of 16 and then 4 that fit: length 244, one beep. One by one, 15 would
      // fit and 5 would beep.
      if (c.pacing == Pacing::kAsWritten && mode.paced) continue;
      // The checks below fail at the same source lines for every row, so the message has to carry
      // the row's name and mode.
      SCOPED_TRACE(std::string(c.name) + (mode.live ? ", live" : ", redirected") +
                   (mode.paced ? ", paced" : ", as written"));
      EditRun runner;
      const Outcome outcome = runner.Run(c, mode.live, mode.paced);
      EXPECT_EQ(outcome.text, c.text);
      EXPECT_EQ(outcome.cursor, c.cursor);
      EXPECT_EQ(outcome.insert, c.insert);
      EXPECT_EQ(outcome.bells, c.bells);
      // Holds after Enter and after the error, since the guard around the wait hides the cursor as
      // it is destroyed, on a return or an exception.
      EXPECT_EQ(outcome.shape, CursorShape::kHidden);
      if (c.at) {
        // Row and column are compared separately so that a failure prints the two numbers;
        // GoogleTest would show the struct, which has no printer, as raw bytes.
        EXPECT_EQ(outcome.at.row, c.at->row);
        EXPECT_EQ(outcome.at.column, c.at->column);
      }
      // Only the listed rows are looked at; what the editor does to other rows goes unchecked
      // unless the case names them.
      for (const auto& [row, text] : c.rows) {
        EXPECT_EQ(runner.screen_.RowText(row), Padded(text)) << "row " << row;
      }
    }
  }
}

// Follows a prompt, an edit and the next reader on one screen and keyboard, with everything typed
// ahead.
TEST(EditLineTest, ReturnsTheTextAndLeavesThePositionAfterIt) {
  Screen screen;
  Keyboard keyboard;
  ScriptedInput input(ParseKeyScript("R1{Home}{Ins}x{Enter}more"));
  keyboard.set_input(&input, false);
  screen.PrintText("A = ", false);
  // "R1" goes in as a group, Home returns to index 0 and Ins turns on insert mode, so x pushes the
  // text right. Enter is taken while x's group is collected and held for the next Step, which ends
  // the line.
  EXPECT_EQ(EditLine(screen, keyboard), "xR1");
  EXPECT_EQ(screen.RowText(1), Padded("A = xR1"));
  // The four-character prompt leaves column 5 as the field's origin; three characters further is
  // column 8, with no line end written.
  EXPECT_EQ(screen.column(), 8);
  EXPECT_EQ(screen.cursor_shape(), CursorShape::kHidden);
  // The keys after Enter stay for whoever reads next.
  EXPECT_EQ(keyboard.TakeKey().character, 'm');
}

// The line feed ends the group "12" and is then acted on without changing the text, so 3 follows
// directly and the input ends while the editor waits for another key.
TEST(EditLineTest, EndOfRedirectedInputInsideALineIsError62) {
  Screen screen;
  Keyboard keyboard;
  ScriptedInput input(ParseKeyScript("12\n3"));
  keyboard.set_input(&input, false);
  try {
    EditLine(screen, keyboard);
    // Without this a normal return from EditLine would skip the catch block and its check of the
    // error code.
    FAIL() << "no error";
  } catch (const errors::RuntimeError& error) {
    EXPECT_EQ(error.code, errors::kInputPastEndOfFile);
  }
  // Echoed as it came; the line feed is no character of the line.
  EXPECT_EQ(screen.RowText(1), Padded("123"));
  EXPECT_EQ(screen.cursor_shape(), CursorShape::kHidden);
}

TEST(EditLineTest, CursorShapeWhileWaitingFollowsInsertMode) {
  Screen screen;
  Keyboard keyboard;
  // The pauses force a real wait before each of the eight keys. A key held from a typed-ahead
  // group is returned by NextKey without placing or showing the cursor, and would leave no entry
  // in the lists.
  ScriptedInput input(Paced(ParseKeyScript("a{Ins}b{Ins}c{Ins}{Home}{Enter}")));
  std::vector<CursorShape> shapes;
  std::vector<Position> places;
  // Runs inside TakeKey, the only time the cursor is visible; once the key has been returned the
  // shape is hidden again.
  input.set_on_wait([&] {
    shapes.push_back(screen.cursor_shape());
    places.push_back({screen.row(), screen.column()});
  });
  keyboard.set_input(&input, true);
  EXPECT_EQ(EditLine(screen, keyboard), "abc");
  using enum CursorShape;
  // Home ends insert mode, so the wait for Enter shows the line again.
  EXPECT_EQ(shapes, (std::vector<CursorShape>{kLine, kLine, kHalfBlock, kHalfBlock, kLine, kLine,
                                              kHalfBlock, kLine}));
  // One entry per wait, taken before the key it waits for. Ins changes the shape but not the
  // place, hence the repeated positions; Home moves the last wait back to the start of the field.
  EXPECT_EQ(places, (std::vector<Position>{
                        {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 3}, {1, 4}, {1, 4}, {1, 1}}));
  EXPECT_EQ(screen.cursor_shape(), kHidden);
}

// A script that ends in a break key, and the output position that must remain when BreakPressed
// leaves EditLine.
struct BreakCase {
  const char* script;
  Position at;  // where "*Break*" goes
};

TEST(EditLineTest, BreakStopsTheProgram) {
  // Both break keys place the cursor themselves before throwing, since a held key arrives without
  // the placement a wait brings. In the last row index 80 is offset 80, so the position is row 2,
  // column 1, not the column 81 that Enter would leave.
  const BreakCase kCases[] = {
      {"abc{Home}{^C}", {1, 4}},     // Ctrl+C goes to the end of the text first
      {"abc{Home}{Break}", {1, 1}},  // Ctrl+Break stops at the cursor
      {"abc{Home}{Right}{Break}", {1, 2}},
      {"{.}xy{Break}", {1, 3}},  // held behind a typed-ahead group
      {"{.}{80*a}{^C}", {2, 1}},
  };
  for (const BreakCase& c : kCases) {
    SCOPED_TRACE(c.script);
    Screen screen;
    Keyboard keyboard;
    ScriptedInput input(ParseKeyScript(c.script));
    keyboard.set_input(&input, true);
    try {
      EditLine(screen, keyboard);
      // Returns from the test, so the rows after a script that fails to stop are not tried.
      FAIL() << "no stop";
    } catch (const BreakPressed&) {
    }
    // The position is kept by the screen, so it can be checked although the editor was destroyed
    // as the exception passed.
    EXPECT_EQ(screen.row(), c.at.row);
    EXPECT_EQ(screen.column(), c.at.column);
    EXPECT_EQ(screen.cursor_shape(), CursorShape::kHidden);
  }
}

}  // namespace
}  // namespace console
