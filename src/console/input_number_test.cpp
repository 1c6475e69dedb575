/*
 * Runs InputNumber from scripted keys to returned value and checks that value, the rows left on
 * the screen, the final position and the bells. Apart from the redirected-input test, the tests go
 * through Ask, which prepares a dotted screen, makes one call and stores the outcome in an Answer.
 * A surviving dot shows that nothing wrote to its cell. A script for Ask has to end with an
 * accepted line, because each refused one makes InputNumber prompt again.
 */
#include "console/input_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/raise_error.h"
#include "support/key_script.h"

namespace console {
namespace {

constexpr std::string_view kPrompt = "R1 = ";

// Every cell starts as "."; a row reads as its text followed by the dots that
// nothing wrote over.
std::string Dotted(std::string text) {
  // A text longer than the row would be cut to the row's width here.
  text.resize(kScreenColumns, '.');
  return text;
}

class BellCounter : public ScreenObserver {
 public:
  void OnBell() override { ++bells; }
  int bells = 0;
};

// A prompt answered by a script on a dotted screen.
struct Answer {
  Real value;
  Screen screen;
  int bells = 0;
};

void Ask(Answer& answer, const std::string& script, int row = 1, int column = 1,
         std::string_view prompt = kPrompt) {
  Keyboard keyboard;
  ScriptedInput input(ParseKeyScript(script));
  keyboard.set_input(&input, true);
  BellCounter bells;
  answer.screen.set_observer(&bells);
  FillWithDots(answer.screen);
  // Done after the fill, so the prompt starts at the requested cell wherever the fill left the
  // position.
  answer.screen.MoveTo(row, column);
  answer.value = InputNumber(answer.screen, keyboard, prompt);
  answer.bells = bells.bells;
  // The screen outlives this function but the bell counter does not, so the pointer is taken back.
  answer.screen.set_observer(nullptr);
}

// kRedo stands for the bare "Redo from start"; the two others expect their error text on the row
// above it.
enum class Refusal { kNone, kRedo, kOverflow, kTypeMismatch };

struct InputCase {
  const char* typed;  // a key script, Enter follows
  Refusal refusal;
  // Not looked at for a refused line, where the follow-up answer 1 is checked.
  Real value = 0;  // when accepted
  // The field as it reads, if not the typed text: positions the text no
  // longer covers are blanked.
  const char* shown = nullptr;
};

// A kRedo line is one where ParseNumber reports no error but stops before the end of the text, as
// at the comma of "4,7". In "47{Left}{Ins}." the cursor goes back to the 7 and the point is
// inserted before it. In "x4.7{Home}{BS}" Backspace at the start of the line removes the character
// under the cursor, the x.
const InputCase kInputCases[] = {
    {"", Refusal::kNone, 0},
    {"   ", Refusal::kNone, 0},
    {" 4.7 ", Refusal::kNone, 4.7f},
    {"4,7", Refusal::kRedo},
    {"1 2 3", Refusal::kNone, 123},
    {"1e3", Refusal::kNone, 1000},
    {"1E+3", Refusal::kNone, 1000},
    {"1d3", Refusal::kNone, 1000},
    {"1000!", Refusal::kNone, 1000},
    {".5", Refusal::kNone, 0.5f},
    {"5.", Refusal::kNone, 5},
    {"abc", Refusal::kRedo},
    {"4.7x", Refusal::kRedo},
    {"--5", Refusal::kRedo},
    {"1.2.3", Refusal::kRedo},
    {"5-", Refusal::kRedo},
    {"1 2", Refusal::kNone, 12},
    {"1E39", Refusal::kOverflow},
    {"1E400", Refusal::kOverflow},
    {"1E-50", Refusal::kNone, 0},
    {"1.5%", Refusal::kTypeMismatch},
    {"40000%", Refusal::kTypeMismatch},
    {"12%", Refusal::kNone, 12},
    {"&H1F", Refusal::kNone, 31},
    {"&o17", Refusal::kNone, 15},
    {"&HFFFF", Refusal::kNone, -1},
    {"&HFFFF&", Refusal::kNone, 65535},
    // Edited lines.
    {"123{Esc}", Refusal::kNone, 0, "   "},
    {"4.7{Right}{Right}", Refusal::kNone, 4.7f, "4.7  "},
    {"47{Left}{Ins}.", Refusal::kNone, 4.7f, "4.7"},
    {"x4.7{Home}{BS}", Refusal::kNone, 4.7f, "4.7 "},
};

TEST(InputNumberTest, TypedLines) {
  for (const InputCase& c : kInputCases) {
    SCOPED_TRACE(c.typed);
    const bool refused = c.refusal != Refusal::kNone;
    Answer answer;
    // A refused line is followed by an answer that is taken.
    Ask(answer, std::string(c.typed) + "{Enter}" + (refused ? "1{Enter}" : ""));
    EXPECT_EQ(answer.bells, 0);
    const std::string entry = std::string(kPrompt) + (c.shown ? c.shown : c.typed);
    // For 1E39 this grows to five rows: entry, untouched row, Overflow, Redo from start, second
    // prompt; the position then ends on row 6. For "4,7" it is four rows and row 5.
    std::vector<std::string> rows = {Dotted(entry)};
    if (refused) {
      rows.push_back(Dotted(""));  // passed over after the line end of Enter
      if (c.refusal == Refusal::kOverflow) rows.push_back(Dotted("Overflow"));
      if (c.refusal == Refusal::kTypeMismatch) rows.push_back(Dotted("Type mismatch"));
      rows.push_back(Dotted("Redo from start"));
      rows.push_back(Dotted("R1 = 1"));
      EXPECT_EQ(answer.value, 1);
    } else {
      EXPECT_EQ(answer.value, c.value);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(answer.screen.RowText(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    }
    // The line end after Enter leaves the position below the accepted entry.
    EXPECT_EQ(answer.screen.row(), static_cast<int>(rows.size()) + 1);
    EXPECT_EQ(answer.screen.column(), 1);
    // The dots are still there because a line end above the bottom row moves the position without
    // blanking the row it reaches.
    EXPECT_EQ(answer.screen.RowText(static_cast<int>(rows.size()) + 1), Dotted(""));
  }
}

// The refusals differ in height: the overflow moves the prompt from row 1 to row 5, the bare
// refusal from row 5 to row 8.
TEST(InputNumberTest, ErrorThenRefusalThenValue) {
  Answer answer;
  Ask(answer, "1E39{Enter}4,7{Enter}2.2{Enter}");
  EXPECT_EQ(answer.value, 2.2f);
  const std::string kRows[] = {
      "R1 = 1E39",       "",         "Overflow", "Redo from start", "R1 = 4,7", "",
      "Redo from start", "R1 = 2.2", "",
  };
  for (int row = 1; row <= 9; ++row) {
    EXPECT_EQ(answer.screen.RowText(row), Dotted(kRows[row - 1])) << "row " << row;
  }
}

TEST(InputNumberTest, RefusalAtTheBottomScrolls) {
  Answer answer;
  // The entry stands on row 22; Enter leads to row 23 and the refusal's first line end to row 24,
  // where the message goes. The line ends after the message and after the 1 scroll once each,
  // which lifts the entry to row 20 and the message to row 22.
  Ask(answer, "abc{Enter}1{Enter}", 22);
  EXPECT_EQ(answer.value, 1);
  // Each line end from row 24 scrolls; the new bottom rows are blank.
  EXPECT_EQ(answer.screen.RowText(20), Dotted("R1 = abc"));
  EXPECT_EQ(answer.screen.RowText(21), Dotted(""));
  EXPECT_EQ(answer.screen.RowText(22), Dotted("Redo from start"));
  EXPECT_EQ(answer.screen.RowText(23), "R1 = 1" + std::string(74, ' '));
  EXPECT_EQ(answer.screen.RowText(24), std::string(80, ' '));
  EXPECT_EQ(answer.screen.row(), 24);
}

TEST(InputNumberTest, PromptWrapsInsteadOfMovingToTheNextRow) {
  Answer answer;
  // Columns 78 to 80 leave three cells for a prompt of five characters, so WritePrompt sends it
  // character by character.
  Ask(answer, "7{Enter}", 3, 78);
  EXPECT_EQ(answer.value, 7);
  EXPECT_EQ(answer.screen.RowText(3), std::string(77, '.') + "R1 ");
  EXPECT_EQ(answer.screen.RowText(4), Dotted("= 7"));
}

TEST(InputNumberTest, PromptWithControlCharactersGoesCharacterByCharacter) {
  Answer answer;
  // The tab blanks columns 2 to 8, so the equals sign lands in column 9.
  Ask(answer, "7{Enter}", 1, 1, "C\t=");
  EXPECT_EQ(answer.screen.RowText(1), Dotted("C       =7"));
}

TEST(InputNumberTest, EntryEndingInColumn80LeavesNoEmptyRow) {
  Answer answer;
  // The prompt fills columns 71 to 75 and the digits 76 to 80; the line end must then count one
  // row, not two.
  Ask(answer, "12345{Enter}", 1, 71);
  EXPECT_EQ(answer.value, 12345);
  EXPECT_EQ(answer.screen.RowText(1), std::string(70, '.') + "R1 = 12345");
  EXPECT_EQ(answer.screen.row(), 2);
  EXPECT_EQ(answer.screen.column(), 1);
}

TEST(InputNumberTest, EndOfRedirectedInputIsError62) {
  Screen screen;
  Keyboard keyboard;
  // The second line has no Enter, so after the 2 the editor asks for a key that never comes and
  // TakeKey raises the error.
  ScriptedInput input(ParseKeyScript("abc\r12"));
  keyboard.set_input(&input, false);
  try {
    InputNumber(screen, keyboard, kPrompt);
    FAIL() << "no error";
  } catch (const errors::RuntimeError& error) {
    EXPECT_EQ(error.code, errors::kInputPastEndOfFile);
  }
  EXPECT_EQ(screen.RowText(1).substr(0, 8), "R1 = abc");
  EXPECT_EQ(screen.RowText(3).substr(0, 15), "Redo from start");
  EXPECT_EQ(screen.RowText(4).substr(0, 7), "R1 = 12");
}

}  // namespace
}  // namespace console
