/*
 * Checks the events a KeyDecoder makes from terminal bytes, first for whole strings through
 * ExpectDecodes and then for sequences split in time, with a decoder driven by hand. In the timed
 * tests the clock is just the number passed to Feed, Expire and Resume, so nothing sleeps and both
 * sides of a window can be hit to the microsecond. Feed and Expire append to the caller's vector,
 * which is why a test clears it between steps. Deadline shows whether something is still waiting
 * and until when.
 */
#include "vt/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_decoder_cases.h"

namespace vt {
namespace {

// The second number is the scan code of the key on a US keyboard, so a character and its shifted
// form share one: a and A both give 30, 1 and ! both give 2. A control byte takes the scan code of
// the key it is typed with, as 0x1a gives 44 like z, unless Enter, Tab or Backspace sends it.
TEST(KeyDecoderTest, SingleBytes) {
  // The zero byte is built with a count because a string made from a literal would stop before it
  // and be empty.
  ExpectDecodes(
      {
          {"a", {K('a', 30)}},
          {"A", {K('A', 30)}},
          {"p", {K('p', 25)}},
          {"P", {K('P', 25)}},
          {"z", {K('z', 44)}},
          {"1", {K('1', 2)}},
          {"!", {K('!', 2)}},
          {"0", {K('0', 11)}},
          {"=", {K('=', 13)}},
          {" ", {K(' ', 57)}},
          {"~", {K('~', 41)}},
          {"\\", {K('\\', 43)}},
          {".", {K('.', 52)}},
          {"/", {K('/', 53)}},
          {"\"", {K('"', 40)}},
          {"ab", {K('a', 30), K('b', 48)}},
          {"\r", {K(13, 28)}},
          {"\n", {K(10, 36)}},  // Ctrl+J
          {"\t", {K(9, 15)}},
          {"\x7f", {K(8, 14)}},  // DEL and ^H are both Backspace
          {"\x08", {K(8, 14)}},
          {"\x03", {K(3, 46)}},  // ^C: the character; the line editor decides
          {"\x01", {K(1, 30)}},
          {"\x1a", {K(26, 44)}},
          {std::string(1, '\0'), {K(0, 3)}},  // Ctrl+2
          {"\x1c", {K(28, 43)}},
          {"\x1d", {K(29, 27)}},
          {"\x1e", {K(30, 7)}},
          {"\x1f", {K(31, 12)}},
      },
      false);
}


// An Alt key has character 0 and is told by its number alone: letters keep their scan code, while
// the digit row runs from 120 for 1 to 131 for =. Some literals are split after \x1b because a hex
// escape takes in every hex digit that follows, so a, A, 1, 9 or 0 would become part of it. Where
// the byte after Esc is ^C or another Esc, the first Esc is a key by itself.
TEST(KeyDecoderTest, AltAsEscPrefix) {
  ExpectDecodes(
      {
          {"\x1b"
           "a",
           {K(0, 30)}},
          {"\x1b"
           "A",
           {K(0, 30)}},
          {"\x1bq", {K(0, 16)}},
          {"\x1bp", {K(0, 25)}},
          {"\x1bl", {K(0, 38)}},
          {"\x1bz", {K(0, 44)}},
          {"\x1bm", {K(0, 50)}},
          {"\x1b"
           "1",
           {K(0, 120)}},
          {"\x1b"
           "9",
           {K(0, 128)}},
          {"\x1b"
           "0",
           {K(0, 129)}},
          {"\x1b-", {K(0, 130)}},
          {"\x1b=", {K(0, 131)}},
          {"\x1b!", {K(0, 120)}},   // Alt+Shift+1
          {"\x1b,", {K(',', 51)}},  // other characters come without the Alt
          {"\x1b ", {K(' ', 57)}},
          {"\x1b\xc3\xa9", {K(130, 0)}},
          {"\x1b\r", {K(0, 28)}},
          {"\x1b\x7f", {K(0, 14)}},
          {"\x1b\x03", {kEsc, K(3, 46)}},
          {"\x1b\x1b[A", {kEsc, K(0, 72)}},
      },
      false);
}

// Replies share the byte stream with the keys but come out as events of their own kinds. Numbers
// left out get defaults: no flags count as 0, and a position with only a row gets column 1.
TEST(KeyDecoderTest, AnswersOfTheTerminal) {
  ExpectDecodes(
      {
          {"\x1b[?62;1;4c", {kAttributes}},
          {"\x1b[?1;2c", {kAttributes}},
          {"\x1b[?27u", {Flags(27)}},
          {"\x1b[?0u", {Flags(0)}},
          {"\x1b[?u", {Flags(0)}},
          {"\x1b[12;40R", {Cursor(12, 40)}},
          {"\x1b[25;80R", {Cursor(25, 80)}},
          {"\x1b[2R", {Cursor(2, 1)}},
      },
      false);
}

// CSI 1;5R has two meanings, row 1 and column 5 or F3 with modifier 5, which is Ctrl. Only a query
// announced beforehand makes it a position, and each announcement covers one answer.
TEST(KeyDecoderTest, CursorPositionOrCtrlF3) {
  KeyDecoder decoder;
  Events events;
  decoder.ExpectCursorPosition();
  decoder.Feed("\x1b[1;5R", 0, events);
  EXPECT_EQ(events, Events{Cursor(1, 5)});
  events.clear();
  decoder.Feed("\x1b[1;5R", 0, events);  // the query has had its answer
  EXPECT_EQ(events, Events{K(0, 96)});
  events.clear();
  decoder.ExpectCursorPosition();
  // The first report uses up the announcement, so 1;1R right behind it in the same read is already
  // F3, with modifier 1 for none held.
  decoder.Feed("\x1b[7;9R\x1b[1;1R", 0, events);
  // The extra parentheses keep the macro from taking the comma between the two events as one
  // between its arguments.
  EXPECT_EQ(events, (Events{Cursor(7, 9), K(0, 61)}));
}

// A sequence that stands for no key is swallowed up to its end, so that none of its tail turns up
// as typed text. The rows with an x behind the sequence pin down where that end is: the mouse
// report CSI M takes exactly three more bytes, and 300 digits still run on to the ~. Paste markers
// vanish too, but the text between them arrives as ordinary keys.
TEST(KeyDecoderTest, DroppedWhole) {
  ExpectDecodes(
      {
          {"\x1b[200~", {}},
          {"\x1b[201~", {}},
          {"\x1b[200~12\r\x1b[201~", {K('1', 2), K('2', 3), K(13, 28)}},
          {"\x1b[I", {}},
          {"\x1b[O", {}},
          {"\x1b[<0;10;5M", {}},
          {"\x1b[<0;10;5m", {}},
          {"\x1b[M !!", {}},
          {"\x1b[M !!x", {K('x', 45)}},
          {"\x1b[32;10;5M", {}},
          {"\x1b[99~", {}},
          {"\x1b[1;2;3;4;5;6;7;8;9;10x", {}},
          {"\x1b[>1;2c", {}},
          {"\x1b[?2004;1$y", {}},
          {"\x1b[4;1$y", {}},
          {"\x1b[1 q", {}},
          {"\x1b[$y", {}},
          {"\x1b[12?3~", {}},  // a marker where only numbers may stand
          {"\x1bOz", {}},
          {"\x1b]11;rgb:0000/0000/0000\x07", {}},
          {"\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
          {"\x1bP1$r0m\x1b\\", {}},
          {"\x1b_Gi=1;OK\x1b\\", {}},
          {"\x1b^private\x1b\\", {}},
          {"\x1bXstring\x1b\\", {}},
          {"x\x1b[99~y", {K('x', 45), K('y', 21)}},
          // A sequence cut short by an Esc: the new one counts.
          {"\x1b[12\x1b[A", {K(0, 72)}},
          {"\x1b]0;title\x1b[B", {K(0, 80)}},
          // By another control code: the code counts.
          {"\x1b[1;\r", {K(13, 28)}},
          {"\x1bO\r", {K(13, 28)}},
          {std::string("\x1b[") + std::string(300, '1') + "~x", {K('x', 45)}},
      },
      false);
}

// A character comes as its number in the code page with scan code 0. Valid text without such a
// number still counts as a key-down, whereas malformed bytes give no event. After a broken
// sequence the byte that broke it is read afresh, so \xc3x gives x.
TEST(KeyDecoderTest, Utf8) {
  ExpectDecodes(
      {
          {"\xc3\xa9", {K(130, 0)}},      // é
          {"\xc3\xbc", {K(129, 0)}},      // ü
          {"\xc3\xb1", {K(164, 0)}},      // ñ
          {"\xc2\xa3", {K(156, 0)}},      // £
          {"\xe2\x96\x91", {K(176, 0)}},  // ░
          {"\xe2\x82\xac", {kDown}},      // € is not in the code page: a key-down only
          {"\xe2\x98\xba", {kDown}},      // ☺ shows as code 1, but is no typed character
          {"\xf0\x9f\x98\x80", {kDown}},
          {"\xc3\xb0", {kDown}},      // ð
          {"\xe6\xbc\xa2", {kDown}},  // 漢
          {"\xff", {}},
          {"\x80", {}},
          {"\xc0\xaf", {}},          // overlong
          {"\xed\xa0\x80", {}},      // surrogate
          {"\xf4\x90\x80\x80", {}},  // beyond U+10FFFF
          {"\xc3x", {K('x', 45)}},
          {"\xe2\x82x", {K('x', 45)}},
          {"\xc3\xa9\xc3\xa9", {K(130, 0), K(130, 0)}},
      },
      false);
}


TEST(KeyDecoderTest, LoneEscWaitsForItsWindow) {
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    KeyDecoder decoder;
    decoder.set_kitty_protocol(kitty);
    Events events;
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    decoder.Feed("\x1b", 1'000, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(decoder.Deadline(), 1'000 + kEscapeWindow);
    // The window is closed at its deadline: one microsecond earlier nothing is settled, at the
    // deadline itself the Esc comes out.
    decoder.Expire(1'000 + kEscapeWindow - 1, events);
    EXPECT_TRUE(events.empty());
    decoder.Expire(1'000 + kEscapeWindow, events);
    EXPECT_EQ(events, Events{kEsc});
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    // A later Expire finds nothing waiting and must not give the Esc a second time.
    decoder.Expire(1'000'000, events);
    EXPECT_EQ(events, Events{kEsc});
  }
}

TEST(KeyDecoderTest, RestOfASequenceJustInsideAndJustOutsideTheWindow) {
  KeyDecoder inside;
  Events events;
  inside.Feed("\x1b", 0, events);
  inside.Feed("[A", kEscapeWindow - 1, events);
  EXPECT_EQ(events, Events{K(0, 72)});

  // Too late: the Esc was a key of its own, even without a call to Expire.
  KeyDecoder outside;
  events.clear();
  outside.Feed("\x1b", 0, events);
  // Feed settles what is overdue before it reads the new bytes, so [ and A have no Esc to join and
  // are typed characters.
  outside.Feed("[A", kEscapeWindow, events);
  EXPECT_EQ(events, (Events{kEsc, K('[', 26), K('A', 30)}));
}

TEST(KeyDecoderTest, WindowCountsFromTheLastByte) {
  KeyDecoder decoder;
  Events events;
  decoder.Feed("\x1b[", 0, events);
  // This relies on kEscapeWindow being longer than 8'000, since Esc [ alone has only the short
  // window. With the 1 the sequence can no longer be a key of its own, and the long window starts
  // from this read.
  decoder.Feed("1;5", 8'000, events);
  EXPECT_EQ(decoder.Deadline(), 8'000 + kRestWindow);
  decoder.Expire(8'000 + kRestWindow - 1, events);
  decoder.Feed("D", 8'000 + kRestWindow - 1, events);
  EXPECT_EQ(events, Events{K(0, 115)});
}

// Only what may still be a key of its own (Esc, Esc and one byte) is settled
// after the short window; the rest of a key that can be nothing else is
// waited for up to the long one.
TEST(KeyDecoderTest, RestOfAKeyJustInsideAndJustOutsideItsWindow) {
  // whole is expected when rest comes before window has passed since first, late when it comes at
  // that moment or after. Late in the short window, first turns into keys; late in the long one it
  // is dropped, so Esc [1 leaves nothing and ;5D is three characters.
  struct Row {
    std::string first;
    std::string rest;
    Micros window;
    Events whole;
    Events late;
  };
  const Row kRows[] = {
      {"\x1b", "[A", kEscapeWindow, {K(0, 72)}, {kEsc, K('[', 26), K('A', 30)}},
      {"\x1b[", "A", kEscapeWindow, {K(0, 72)}, {K('[', 26), K('A', 30)}},
      {"\x1bO", "P", kEscapeWindow, {K(0, 59)}, {K(0, 24), K('P', 25)}},
      {"\x1b[1", ";5D", kRestWindow, {K(0, 115)}, {K(';', 39), K('5', 6), K('D', 32)}},
      {"\x1bO5", "A", kRestWindow, {K(0, 141)}, {K('A', 30)}},
      {"\xc3", "\xa9", kRestWindow, {K(130, 0)}, {}},
      {"\xe2\x96", "\x91", kRestWindow, {K(176, 0)}, {}},
      {"\xf0\x9f\x98", "\x80", kRestWindow, {kDown}, {}},
  };
  for (const Row& row : kRows) {
    // The gaps lie just before and exactly at the end of both windows, so each row is also tried
    // against the window that is not its own: Esc [1 must still be waiting at kEscapeWindow.
    for (Micros gap : {kEscapeWindow - 1, kEscapeWindow, kRestWindow - 1, kRestWindow}) {
      SCOPED_TRACE(Printable(row.first) + " then, " + std::to_string(gap) + " us later, " +
                   Printable(row.rest));
      KeyDecoder decoder;
      Events events;
      decoder.Feed(row.first, 1'000, events);
      EXPECT_EQ(decoder.Deadline(), 1'000 + row.window);
      // Within the window this call must change nothing, or the rest would find no beginning to
      // join.
      decoder.Expire(1'000 + gap, events);
      decoder.Feed(row.rest, 1'000 + gap, events);
      EXPECT_EQ(events, gap < row.window ? row.whole : row.late);
    }
  }
}

TEST(KeyDecoderTest, ResumeGivesWhatWaitsItsWholeWindowAgain) {
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    KeyDecoder decoder;
    decoder.set_kitty_protocol(kitty);
    Events events;
    decoder.Feed("\x1b[", 0, events);
    decoder.Resume(50'000);  // stopped from just after the first bytes until now
    // The deadline counts from the time given to Resume, not from the bytes, and the window keeps
    // its kind: Esc [ still gets the short one.
    EXPECT_EQ(decoder.Deadline(), 50'000 + kEscapeWindow);
    decoder.Expire(50'000 + kEscapeWindow - 1, events);
    decoder.Feed("D", 50'000 + kEscapeWindow - 1, events);
    EXPECT_EQ(events, Events{K(0, 75)});
  }
  // With nothing waiting there is nothing to resume.
  KeyDecoder idle;
  idle.Resume(1'000);
  EXPECT_EQ(idle.Deadline(), std::nullopt);
}

TEST(KeyDecoderTest, WhatExpireSettles) {
  // The window defaults to the short one. The rows that name kRestWindow are unfinished sequences
  // or characters, which are dropped without an event.
  struct Row {
    std::string bytes;
    bool kitty;
    Events events;
    Micros window = kEscapeWindow;
  };
  const Row kRows[] = {
      {"\x1b", false, {kEsc}},
      {"\x1b\x1b", false, {kEsc, kEsc}},
      {"\x1b[", false, {K('[', 26)}},  // Alt+[: the character
      {"\x1bO", false, {K(0, 24)}},    // Alt+Shift+O
      {"\x1bP", false, {K(0, 25)}},
      {"\x1bX", false, {K(0, 45)}},
      {"\x1b]", false, {K(']', 27)}},
      {"\x1b[", true, {kEsc, K('[', 26)}},
      {"\x1b[1;5", false, {}, kRestWindow},
      {"\x1b[[", false, {}, kRestWindow},
      {"\x1b[M!", false, {}, kRestWindow},
      {"\x1b]11;rgb:00", false, {}, kRestWindow},
      {"\x1b]11;rgb:00\x1b", false, {}, kRestWindow},
      {"\xc3", false, {}, kRestWindow},
      {"\xf0\x9f\x98", false, {}, kRestWindow},
      {"\x1b\xc3", false, {}, kRestWindow},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(Printable(row.bytes));
    KeyDecoder decoder;
    decoder.set_kitty_protocol(row.kitty);
    Events events;
    decoder.Feed(row.bytes, 0, events);
    // ASSERT leaves the whole test, later rows included, because the steps below mean nothing if
    // the deadline is wrong.
    ASSERT_EQ(decoder.Deadline(), row.window);
    decoder.Expire(row.window, events);
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    // And the decoder reads on as usual.
    events.clear();
    // A plain x, rather than Alt+x or part of a sequence, shows that nothing of the settled bytes
    // stayed behind.
    decoder.Feed("x", row.window, events);
    EXPECT_EQ(events, Events{K('x', 45)});
  }
}

TEST(KeyDecoderTest, KittyEscAtOnceUnlessItEndsTheRead) {
  KeyDecoder decoder;
  decoder.set_kitty_protocol(true);
  Events events;
  // With the kitty protocol Esc is no Alt prefix, so this is two keys where the legacy mode would
  // give Alt+x.
  decoder.Feed("\x1bx", 0, events);
  EXPECT_EQ(events, (Events{kEsc, K('x', 45)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  // An Esc at the end of a read may be the start of a split sequence.
  events.clear();
  decoder.Feed("\x1b", 0, events);
  // The waiting Esc becomes the start of CSI 27 u, whose code 27 is the Escape key, so one Esc
  // comes out and not two.
  decoder.Feed("[27u", 500, events);
  EXPECT_EQ(events, Events{kEsc});
}

TEST(KeyDecoderTest, EmptyFeedSettlesWhatIsDue) {
  KeyDecoder decoder;
  Events events;
  decoder.Feed("\x1b", 0, events);
  // An empty read settles what is due but does not restart the window as real bytes do: the
  // deadline stays where the Esc put it.
  decoder.Feed("", kEscapeWindow - 1, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(decoder.Deadline(), kEscapeWindow);
  decoder.Feed("", kEscapeWindow, events);
  EXPECT_EQ(events, Events{kEsc});
}

}  // namespace
}  // namespace vt
