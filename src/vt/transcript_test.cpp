/*
 * Runs a real screen and its transcript through the steps of a console session and compares all
 * the bytes appended. Each case starts from a fresh session, whose helpers imitate a key wait, a
 * line editor's field and typing into it. Output collects in one string over all the waits, so a
 * row sent twice or a missing line feed shows up in the comparison. Two further tests cover the
 * glyph encoding and the open line that keeps its trailing blanks.
 */
#include "vt/transcript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vt {
namespace {

using console::Screen;

// A screen and its transcript, with the steps a console takes.
struct Session {
  explicit Session(Transcript::Options options = {}) : transcript(options) {}
  Screen screen;
  Transcript transcript{Transcript::Options{}};
  std::string out;

  // A wait for a key with the typing at the output position.
  void Wait() { transcript.Look(screen, {screen.row(), screen.column()}, out); }
  // The line editor's wait: its field starts at `origin`, the text typed so far
  // is in the cells after it.
  void WaitInField(GridPlace origin) { transcript.Look(screen, origin, out); }
  // A prompt and a line typed after it, as the editor leaves them.
  GridPlace Prompt(std::string_view prompt) {
    screen.PrintText(prompt, false);
    return {screen.row(), screen.column()};
  }
  void Type(GridPlace origin, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.PutCell(origin.row, origin.column + static_cast<int>(i),
                     static_cast<std::uint8_t>(text[i]));
    }
    // Moves the output position past the typed text, as an editor would leave it; raw text that
    // follows starts there.
    screen.MoveTo(origin.row, origin.column + static_cast<int>(text.size()));
  }
  void Finish() { transcript.Finish(screen, out); }
};

struct Case {
  const char* name;
  std::function<void(Session&)> steps;
  std::string expected;
};

TEST(TranscriptTest, RowsAsTheScreenShowsThem) {
  const Case cases[] = {
      {"a row covered before anyone looked is not written; the rows at their columns",
       [](Session& run) {
         run.screen.PrintText("   title", true);
         run.screen.PrintText("             FreeWare", true);
         run.screen.Locate(2, 4);
         // This bar lies over all of FreeWare before the first wait, so that word never reaches
         // the output.
         run.screen.PrintText("|----------------|", true);
         run.screen.PrintText("Enter", true);
         run.Wait();
       },
       "   title\n   |----------------|\nEnter\n"},
      {"the prompt goes out at the wait without its blank, the typed line once finished",
       [](Session& run) {
         const GridPlace origin = run.Prompt("R1 = ");
         run.WaitInField(origin);
         run.Type(origin, "1");
         // The place is still the field's origin, so the prompt equals what went out and the typed
         // 1 is held back.
         run.WaitInField(origin);
         run.Type(origin, "12");
         run.WaitInField(origin);
         run.screen.LineEnd();
         // Row 1 is now above the place: " 12" and a line feed complete the "R1 =" already sent.
         run.WaitInField(run.Prompt("R2 = "));
       },
       "R1 = 12\nR2 ="},
      {"rows that scroll are not written again; a passed-over row is an empty line",
       [](Session& run) {
         run.screen.Locate(22, 1);
         run.screen.PrintText("abc", true);
         run.Wait();
         // These lines scroll the window, so the record of abc has to move up with its row, or abc
         // would go out a second time.
         for (const char* line : {"", "Redo from start", "more", ""}) {
           run.screen.PrintText(line, true);
         }
         run.screen.PrintText("R1 = ", false);
         run.Wait();
       },
       std::string(21, '\n') + "abc\n\nRedo from start\nmore\n\nR1 ="},
      {"a new screen ends the open line; its rows come afresh",
       [](Session& run) {
         run.screen.PrintText("continue...", false);
         run.Wait();
         run.screen.ClearScreen();
         run.screen.PrintText("Goodbye", true);
         // Leaves row 2 blank but above the position, so it counts as an empty line at the end;
         // row 3, where the position stands, does not.
         run.screen.PrintText(" ", true);
         run.Finish();
       },
       "continue...\nGoodbye\n\n"},
      {"the report outside the model follows at the position; the end ends the line",
       [](Session& run) {
         run.WaitInField(run.Prompt("R1 = "));
         run.Type({1, 6}, "12");
         run.transcript.Raw(run.screen, "*Break*");
         // The screen takes this text, but the transcript stopped reading the screen at the raw
         // text.
         run.screen.PrintText("never shown", true);
         run.Finish();
       },
       "R1 = 12*Break*\n"},
      {"a row changed after it went out goes out again once final",
       [](Session& run) {
         run.screen.PrintText("first", true);
         run.Wait();
         run.screen.Locate(1, 1);
         // Has as many letters as the word it covers, so nothing of "first" remains in the row.
         run.screen.PrintText("again", true);
         run.Wait();
       },
       "first\nagain\n"},
      {"rows below the position are the screen's too at the end",
       [](Session& run) {
         run.screen.Locate(3, 1);
         run.screen.PrintText("below", false);
         // Row 1 is empty and holds the position, yet it is written, because a word stands below
         // it.
         run.screen.Locate(1, 1);
         run.Finish();
       },
       "\n\nbelow\n"},
      {"a line the terminal echoed is not written again",
       [](Session& run) {
         const GridPlace origin = run.Prompt("R1 = ");
         run.WaitInField(origin);
         run.Type(origin, "7");
         // The 7 and its line end were shown by the terminal, so the output has neither and "R2 ="
         // follows directly.
         run.transcript.Echoed(run.screen, origin.row, origin.row);
         run.screen.LineEnd();
         run.WaitInField(run.Prompt("R2 = "));
       },
       "R1 =R2 ="},
      {"a key wait's line ended by the echo leaves the row as written",
       [](Session& run) {
         run.screen.PrintText("continue...", false);
         run.Wait();
         // Without this call the clear would leave the line open and a line feed would come before
         // Goodbye, as in the new screen case.
         run.transcript.EchoEndedLine();
         run.screen.ClearScreen();
         run.screen.PrintText("Goodbye", true);
         run.Finish();
       },
       "continue...Goodbye\n"},
      {"raw line ends past the bottom scroll the whole grid",
       [](Session& run) {
         run.screen.Locate(24, 1);
         run.screen.PrintText("last", false);
         run.Wait();
         run.transcript.RawLineEnd(run.screen);
         run.transcript.Raw(run.screen, "Overflow");
         // The position is on row 25 here, so every row moves up one: "last" goes to row 23, still
         // as the open line, and Overflow to row 24.
         run.transcript.RawLineEnd(run.screen);
         run.transcript.Raw(run.screen, "Hit");
         run.Finish();
       },
       std::string(23, '\n') + "last\nOverflow\nHit\n"},
  };
  for (const Case& c : cases) {
    Session run;
    c.steps(run);
    EXPECT_EQ(run.out, c.expected) << c.name;
  }
}

TEST(TranscriptTest, GlyphsAsTheTerminalGetsThem) {
  for (const bool utf8 : {true, false}) {
    Session run({.utf8 = utf8});
    run.screen.PrintText("\x82\xe9", true);  // é and Θ
    run.screen.PutCell(2, 1, 1);             // a control code shows its glyph
    run.screen.Beep();                       // no byte of the text
    // Puts rows 1 and 2 above the place, which makes them final; row 3 is empty and adds nothing.
    run.screen.Locate(3, 1);
    run.Wait();
    EXPECT_EQ(run.out, utf8 ? "\xc3\xa9\xce\x98\n\xe2\x98\xba\n" : "??\n?\n");
  }
}

// On a terminal that echoes the typing itself, the prompt goes out with its
// blank, so that the echo stands where the field does.
TEST(TranscriptTest, OpenLineWithItsBlanksForTheTerminalsEcho) {
  Session run({.utf8 = true, .open_line_blanks = true});
  const GridPlace origin = run.Prompt("R1 = ");
  run.WaitInField(origin);
  EXPECT_EQ(run.out, "R1 = ");
  EXPECT_EQ(run.transcript.OpenLine(), "R1 = ");
  // Enter on an empty line: the row holds less than went out.
  run.screen.LineEnd();
  // Row 1 now trims to "R1 =", shorter than the "R1 = " sent. The difference is only blanks, so
  // the line gets its line feed and is not repeated.
  run.Wait();
  run.Finish();
  EXPECT_EQ(run.out, "R1 = \n");
}

}  // namespace
}  // namespace vt
