/*
 * Checks the terminal harness that the other tests lean on, by running small shell scripts in it
 * whose effect on a terminal is known beforehand. A script prints escape sequences or changes the
 * tty settings, and the test compares what the PtyTerminal made of them: cells, colours, cursor,
 * modes, answers and exit status. Where the two must keep step, the script prints a word or moves
 * the cursor and then blocks or loops; the test waits for that sign before it sends keys or
 * signals. Tests share no state, since each starts terminals of its own.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

// The script is a single argument of sh -c and needs no quoting for an outer shell. Escapes pass
// two readers: "\\033" in C++ reaches the shell as \033, which its printf turns into the ESC byte.
PtyOptions Shell(std::string script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  return options;
}

TEST(PtyTerminalTest, ShowsTextAndReportsExit) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("printf 'hello\\r\\n\\033[3;5Hthere'; exit 3")));
  EXPECT_EQ(term.WaitForExit(), Exited(3));
  EXPECT_EQ(term.RowTrimmed(1), "hello");
  // Row keeps the trailing blanks that RowTrimmed drops: four cells before column 5, five letters
  // and 71 blanks make the 80 columns.
  EXPECT_EQ(term.Row(3), "    there" + std::string(71, ' '));
  EXPECT_TRUE(ScreenIs(term, {"hello", "", "    there"}));
  // The script's own \r\n gains a second \r, because the tty driver turns the \n into \r\n on its
  // way out.
  EXPECT_EQ(term.output(), "hello\r\r\n\x1b[3;5Hthere");  // ONLCR
}

TEST(PtyTerminalTest, Utf8AndWideCells) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("printf '\\342\\225\\224\\342\\225\\220x\\344\\270\\255y'")));
  // The last character printed, so once it shows, all the cells before it are drawn too.
  ASSERT_TRUE(term.WaitForText("y"));
  EXPECT_EQ(term.Cell(1, 1).text, "╔");
  EXPECT_EQ(term.Cell(1, 4).width, 2);
  // The wide character takes columns 4 and 5; its second cell holds no text, which is why the
  // trimmed row below has no gap before the y.
  EXPECT_EQ(term.Cell(1, 5).text, "");
  EXPECT_EQ(term.RowTrimmed(1), "╔═x中y");
}

TEST(PtyTerminalTest, ColoursAsVgaAndAsSent) {
  PtyTerminal term;
  // ANSI red and yellow, bright blue, blinking white on blue, 256-colour
  // index 130, true colour, then the defaults.
  ASSERT_TRUE(
      term.Start(Shell("printf '\\033[31mR\\033[33mY\\033[94mB\\033[5;97;44mW\\033[0m"
                       "\\033[38;5;130mI\\033[38;2;170;85;0mT\\033[0mD'")));
  ASSERT_TRUE(term.WaitForText("D"));
  Cell red = term.Cell(1, 1);
  EXPECT_EQ(red.fg.kind, Colour::Kind::kIndexed);
  EXPECT_EQ(red.fg.index, 1);
  // VGA numbers swap the red and blue bits of the ANSI ones: ANSI red 1 is VGA 4, yellow 3 is 6,
  // bright blue 12 is 9.
  EXPECT_EQ(red.fg.Vga(), 4);
  EXPECT_EQ(red.fg.rgb, (Rgb{0xAA, 0, 0}));
  EXPECT_EQ(term.Cell(1, 2).fg.Vga(), 6);  // brown
  EXPECT_EQ(term.Cell(1, 3).fg.Vga(), 9);
  Cell white = term.Cell(1, 4);
  EXPECT_EQ(white.fg.Vga(), 15);
  EXPECT_EQ(white.bg.Vga(), 1);
  EXPECT_TRUE(white.blink);
  EXPECT_FALSE(term.Cell(1, 3).blink);
  Cell cube = term.Cell(1, 5);
  EXPECT_EQ(cube.fg.index, 130);
  // An index past the sixteen base colours has no VGA number, so it gives -1; only NearestVga,
  // which works from the RGB value, brings it to brown.
  EXPECT_EQ(cube.fg.Vga(), -1);
  EXPECT_EQ(NearestVga(cube.fg.rgb), 6);
  Cell rgb = term.Cell(1, 6);
  EXPECT_EQ(rgb.fg.kind, Colour::Kind::kRgb);
  // 170, 85, 0 is exactly VGA brown, so a true colour gets a number here without any rounding.
  EXPECT_EQ(rgb.fg.Vga(), 6);
  Cell plain = term.Cell(1, 7);
  EXPECT_EQ(plain.fg.kind, Colour::Kind::kDefault);
  EXPECT_EQ(plain.bg.kind, Colour::Kind::kDefault);
  EXPECT_EQ(plain.bg.Vga(), 0);
  EXPECT_EQ(plain.fg.Vga(), -1);  // libvterm's own #F0F0F0, not VGA 7
  EXPECT_TRUE(ColoursAre(term, ForegroundMap, 1, {"469f?6?"}));
  EXPECT_TRUE(ColoursAre(term, BackgroundMap, 1, {"0001000"}));
  EXPECT_TRUE(ColoursAre(term, BlinkMap, 1, {"...*..."}));
}

TEST(PtyTerminalTest, CountsBellsAndTracksCursor) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell(
      "printf '\\a\\a\\033[?25l\\033[4 q\\033[10;20H'; read x; printf '\\a\\033[?25h\\033[5 q'")));
  // The move to row 10 comes last before the script blocks in read, so by then the bells, the
  // hiding and the shape have been handled as well.
  ASSERT_TRUE(term.WaitFor([&] { return term.Cursor().row == 10; }));
  EXPECT_EQ(term.bell_count(), 2);
  CursorState cursor = term.Cursor();
  EXPECT_EQ(cursor.column, 20);
  EXPECT_FALSE(cursor.visible);
  EXPECT_EQ(cursor.shape, CursorShape::kUnderline);
  EXPECT_FALSE(cursor.blinking);
  term.Send(keys::kEnter);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.bell_count(), 3);
  EXPECT_TRUE(term.Cursor().visible);
  EXPECT_EQ(term.Cursor().shape, CursorShape::kBarLeft);
}

TEST(PtyTerminalTest, AlternateScreenHidesAndRestores) {
  PtyTerminal term;
  // Put on the main screen before the program starts, so that there is something for the return
  // from the alternate screen to bring back.
  term.Inject("before");
  ASSERT_TRUE(
      term.Start(Shell("printf '\\033[?1049h\\033[Hother'; read x; printf '\\033[?1049l'")));
  ASSERT_TRUE(term.WaitForText("other"));
  EXPECT_TRUE(term.alt_screen());
  EXPECT_EQ(term.RowTrimmed(1), "other");
  term.Send(keys::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_FALSE(term.alt_screen());
  EXPECT_EQ(term.RowTrimmed(1), "before");
}

TEST(PtyTerminalTest, AnswersCursorPositionQuery) {
  PtyTerminal term;
  term.Inject("\x1b[7;3H");  // where an earlier program left the cursor
  ASSERT_TRUE(
      term.Start(Shell("stty raw -echo; printf '\\033[6n'; answer=$(dd bs=1 count=6 2>/dev/null);"
                       " stty sane; printf '%s' \"$answer\" | od -An -c")));
  ASSERT_TRUE(term.WaitForExit());
  // Searched in the raw output rather than in row 1, since od starts printing where the cursor was
  // left, on row 7.
  EXPECT_NE(term.output().find("033   [   7   ;   3   R"), std::string::npos) << term.output();
}

// What a program may ask the terminal at start, and the first bytes of the
// answer a shell reads back (od -c).
TEST(PtyTerminalTest, AnswersTerminalQueries) {
  struct Case {
    const char* query;  // printf format
    // The bytes dd reads before it returns. It must not exceed the length of the answer, or dd
    // would wait for more: the first answer is 7 bytes long, the others are cut to their first 5.
    int length;
    const char* answer;
  };
  const Case kCases[] = {
      {"\\033[c", 7, "033   [   ?   1   ;   2   c"},               // primary DA
      {"\\033[4 q\\033P$q q\\033\\\\", 5, "033   P   1   $   r"},  // DECRQSS: shape
      {"\\033[?25$p", 5, "033   [   ?   2   5"},                   // DECRQM: cursor shown
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.query);
    PtyTerminal term;
    // The single quotes keep the shell from expanding the $q and $p of the queries. Raw mode comes
    // before the query, so that the answer is neither echoed nor held back until a newline.
    ASSERT_TRUE(term.Start(Shell(std::string("stty raw -echo; printf '") + c.query +
                                 "'; a=$(dd bs=1 count=" + std::to_string(c.length) +
                                 " 2>/dev/null); stty sane; printf '%s' \"$a\" | od -An -c")));
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_NE(term.Row(1).find(c.answer), std::string::npos) << term.ScreenDump();
  }
}

TEST(PtyTerminalTest, SendsKeysAsTheyAre) {
  PtyTerminal term;
  ASSERT_TRUE(
      term.Start(Shell("stty raw -echo; echo go; a=$(dd bs=1 count=8 2>/dev/null); stty sane;"
                       " printf '%s' \"$a\" | od -An -c")));
  // Printed after stty, so seeing it means raw mode is on; keys sent earlier could be echoed, or
  // Ctrl-C taken as an interrupt.
  ASSERT_TRUE(term.WaitForText("go"));
  ASSERT_TRUE(term.InRawMode());
  // Eight bytes, as many as dd reads: three for Up, one for Ctrl-C, three for F1 and one for
  // Enter.
  term.Send(keys::kUp + keys::Ctrl('c') + keys::Function(1) + keys::kEnter);
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_NE(term.Row(2).find("033   [   A 003 033   O   P  \\r"), std::string::npos)
      << term.ScreenDump();
}

TEST(PtyTerminalTest, WaitForQuietEndsWhenOutputPauses) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("printf a; sleep 0.05; printf b; sleep 5")));
  // The 300 ms must be longer than the pause of 50 ms between the letters, or the wait could end
  // after the a, and shorter than the sleep of 5 s.
  ASSERT_TRUE(term.WaitForQuiet(std::chrono::milliseconds(300)));
  EXPECT_EQ(term.output(), "ab");
}

TEST(PtyTerminalTest, ResizeDeliversSigwinch) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(
      Shell("trap 'echo W $(stty size)' WINCH; echo ready; while :; do sleep 0.05; done")));
  // The trap is set before this word is printed; a resize before that could go unnoticed, as
  // SIGWINCH is ignored by default.
  ASSERT_TRUE(term.WaitForText("ready"));
  term.Resize(30, 100);
  EXPECT_EQ(term.rows(), 30);
  EXPECT_EQ(term.columns(), 100);
  EXPECT_TRUE(term.WaitForText("W 30 100"));
  term.Signal(SIGTERM);
  EXPECT_EQ(term.WaitForExit(), Killed(SIGTERM));
}

TEST(PtyTerminalTest, TermiosSnapshotFollowsTheProgram) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("stty raw -echo; echo raw; read x; stty sane")));
  ASSERT_TRUE(term.WaitForText("raw"));
  EXPECT_TRUE(term.InRawMode());
  EXPECT_NE(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  // Both readings are taken while the script blocks in read, so the settings cannot change between
  // them.
  EXPECT_EQ(term.RunStty(), term.TermiosSnapshot());
  term.Send("\n");  // raw mode: no CR to LF translation for `read`
  ASSERT_EQ(term.WaitForExit(), Exited(0));
  // Still readable after the end; `stty sane` is the pty's initial state
  // as far as these flags go.
  EXPECT_FALSE(term.InRawMode());
  auto after = term.Termios();
  ASSERT_TRUE(after);
  EXPECT_NE(after->c_lflag & ICANON, 0u);
  EXPECT_NE(after->c_lflag & ECHO, 0u);
}

TEST(PtyTerminalTest, InitialTermiosIsRestoredByAWellBehavedProgram) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("saved=$(stty -g); stty raw -echo; stty \"$saved\"")));
  ASSERT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
}

TEST(PtyTerminalTest, KittyQueryAnsweredOnlyWhenAsked) {
  // The query, then a push and a pop; DA after the query shows what a
  // terminal that ignores the query sends first.
  const std::string script =
      "stty raw -echo; printf '\\033[?u\\033[c'; a=$(dd bs=1 count=6 2>/dev/null);"
      " printf '\\033[>1u\\033[>3u\\033[<u'; stty sane; printf '%s' \"$a\" | od -An -c";
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "answering" : "silent");
    PtyTerminal term;
    PtyOptions options = Shell(script);
    options.answer_kitty_query = answer;
    ASSERT_TRUE(term.Start(options));
    ASSERT_TRUE(term.WaitForExit());
    EXPECT_EQ(term.kitty_queries(), 1);
    // Two pushes, flags 1 and then 3, and one pop leave one entry with flags 1. The query is
    // counted whether or not it is answered.
    EXPECT_EQ(term.kitty_flags_stack_depth(), 1);
    EXPECT_EQ(term.kitty_flags(), 1);
    std::string shown = term.Row(1) + term.Row(2);
    if (answer) {
      EXPECT_NE(shown.find("033   [   ?   0   u 033"), std::string::npos) << shown;
    } else {
      EXPECT_NE(shown.find("033   [   ?   1   ;   2"), std::string::npos) << shown;
    }
  }
}

TEST(PtyTerminalTest, KittyStackBalancedAfterPops) {
  PtyTerminal term;
  // The = form changes the current flags and pushes nothing, so there are two pushes for the pop
  // of two to undo.
  ASSERT_TRUE(term.Start(Shell("printf '\\033[>1u\\033[=5;2u\\033[>8u\\033[<2u'")));
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
  EXPECT_EQ(term.kitty_flags(), 0);
}

TEST(PtyTerminalTest, EnvironmentIsCleanAndExplicit) {
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/usr/bin/env"};
  // A value sets a variable and nullopt removes it. With PATH gone, the program is named by its
  // full path above.
  options.env = {{"COLORTERM", "truecolor"},
                 {"PATH", std::nullopt},
                 // A sanitized test run passes its settings on; not here.
                 {"ASAN_OPTIONS", std::nullopt},
                 {"UBSAN_OPTIONS", std::nullopt},
                 {"LSAN_OPTIONS", std::nullopt}};
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForExit());
  EXPECT_TRUE(ScreenIs(term, {"COLORTERM=truecolor", "LANG=C.UTF-8", "TERM=xterm-256color"}));
}

TEST(PtyTerminalTest, StopAndContinue) {
  PtyTerminal term;
  // The shell's default action for SIGTSTP; the job control of the stand-in
  // shell is what lets it stop.
  ASSERT_TRUE(term.Start(Shell("echo go; while :; do sleep 0.05; done")));
  ASSERT_TRUE(term.WaitForText("go"));
  term.Signal(SIGTSTP);
  // SIGCONT discards a stop signal still pending, so the stop has to be seen before the continue
  // is sent.
  ASSERT_TRUE(term.WaitForStopped());
  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitForContinued());
}

TEST(PtyTerminalTest, ClosingTheMasterHangsUp) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("echo up; while :; do sleep 0.05; done")));
  ASSERT_TRUE(term.WaitForText("up"));
  term.CloseMaster();
  // The hangup of the tty sends SIGHUP to the shell, which has no trap for it; what it printed
  // stays readable afterwards.
  EXPECT_EQ(term.WaitForExit(), Killed(SIGHUP));
  EXPECT_EQ(term.RowTrimmed(1), "up");
}

TEST(PtyTerminalTest, ExecFailureIsReported) {
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/nonexistent/program"};
  auto result = term.Start(options);
  // A failed exec comes back from Start itself, with the system's reason in the message, not as an
  // exit status to wait for.
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("No such file"), std::string::npos)
      << result.message();
}

TEST(PtyTerminalTest, WaitForFailsFastWhenTheProgramEnded) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(Shell("echo bye")));
  auto result = term.WaitForText("never", std::chrono::seconds(30));
  EXPECT_FALSE(result);
  // The message carries the screen with its rows numbered, so this is row 1 showing bye.
  EXPECT_NE(std::string(result.message()).find(" 1|bye"), std::string::npos) << result.message();
}

TEST(PtyTerminalTest, DestructorKillsARunawayProgram) {
  pid_t pid;
  {
    // The inner scope runs the destructor before the check below, with the pid copied out first.
    // The script ignores SIGHUP and SIGTERM, so neither the hangup nor a polite request ends it.
    PtyTerminal term;
    ASSERT_TRUE(term.Start(Shell("trap '' HUP TERM; while :; do sleep 0.05; done")));
    pid = term.pid();
    // To kill, 0 or a negative number means a process group, and the check below would then ask
    // about something else.
    ASSERT_GT(pid, 0);
  }
  // Signal 0 only asks whether the process exists, and a zombie still does, so this fails unless
  // it has been reaped too.
  EXPECT_NE(kill(pid, 0), 0);  // gone, and reaped by its stand-in shell
}

}  // namespace
}  // namespace e2e
