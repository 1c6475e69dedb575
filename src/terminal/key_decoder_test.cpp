/*
 * Byte strings are fed to KeyDecoder and the events that come out are compared, whole and in
 * order, with the ones expected. The tables go through ExpectDecodes, which gives a row to new
 * decoders in several chunkings, with arrival times made up by the test, so no real clock or
 * terminal is needed. The tests that call Feed, Expire and Deadline by hand pin the escape window
 * down to the microsecond. Small builders make the expected events, and PrintTo and Printable keep
 * a failure readable.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace terminal {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in InputEvent's own
// namespace; without it a failed comparison would show raw bytes.
void PrintTo(const InputEvent& e, std::ostream* os) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a kind is added.
  switch (e.kind) {
    // The int braces make the stream print numbers: a std::uint8_t would come out as a character.
    // Up, K(0, 72), prints as "key 0/72".
    case InputEvent::Kind::kKey:
      *os << "key " << int{e.key.character} << "/" << int{e.key.scan};
      return;
    case InputEvent::Kind::kKeyDownOnly:
      *os << "key-down only";
      return;
    case InputEvent::Kind::kCursorPosition:
      *os << "cursor " << e.row << ";" << e.column;
      return;
    case InputEvent::Kind::kDeviceAttributes:
      *os << "device attributes";
      return;
    case InputEvent::Kind::kKittyFlags:
      *os << "kitty flags " << e.flags;
      return;
  }
}

namespace {

using Events = std::vector<InputEvent>;

// The parameters are ints so that a table can mix character literals with codes above 127, such as
// 130. The casts are needed because brace initialisation refuses to narrow an int variable. The
// kind stays at its default, kKey.
InputEvent K(int character, int scan) {
  InputEvent e;
  e.key = {static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
  return e;
}

// The other fields keep their defaults, and equality compares them too, so a decoder that left a
// stray key or row in such an event would fail the comparison.
InputEvent Only(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

const InputEvent kDown = Only(InputEvent::Kind::kKeyDownOnly);
const InputEvent kAttributes = Only(InputEvent::Kind::kDeviceAttributes);
const InputEvent kEsc = K(27, 1);

InputEvent Cursor(int row, int column) {
  InputEvent e = Only(InputEvent::Kind::kCursorPosition);
  e.row = row;
  e.column = column;
  return e;
}

InputEvent Flags(int flags) {
  InputEvent e = Only(InputEvent::Kind::kKittyFlags);
  e.flags = flags;
  return e;
}

// Bytes outside printable ASCII become hex, so an Up sequence shows in a trace as \x1b[A instead
// of moving the cursor of whoever reads the log.
std::string Printable(const std::string& bytes) {
  std::string out;
  // The loop variable is unsigned on purpose: where char is signed, 0xC3 would be negative and be
  // formatted as ffffffc3, not c3.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// An empty events list is a real expectation: the bytes must be swallowed without a trace. A
// string literal converts only up to its first NUL, which is why the row for the zero byte builds
// its std::string by count.
struct Case {
  std::string bytes;
  Events events;
};

// Each row fed whole, in two parts at every boundary, and byte by byte, all
// inside the window: the same events, and nothing left waiting.
void ExpectDecodes(const std::vector<Case>& cases, bool kitty) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    {
      // A new decoder for each pass keeps bytes left over from one chunking from helping or
      // spoiling the next.
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      decoder.Feed(c.bytes, 0, events);
      EXPECT_EQ(events, c.events);
      EXPECT_EQ(decoder.Deadline(), std::nullopt);
    }
    // Starting at 1 and stopping before the size leaves both parts non-empty. The three bytes of
    // Up are cut after Esc and after the bracket; a row of one byte skips the loop.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      SCOPED_TRACE("split at " + std::to_string(split));
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      decoder.Feed(c.bytes.substr(0, split), 1'000, events);
      // The first part's deadline is 1'000 + 10'000 = 11'000 and the second arrives at 10'999, the
      // last microsecond at which it still belongs to the same sequence.
      decoder.Feed(c.bytes.substr(split), 1'000 + kEscapeWindow - 1, events);
      EXPECT_EQ(events, c.events);
      EXPECT_EQ(decoder.Deadline(), std::nullopt);
    }
    {
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      Micros now = 0;
      // Steps of 3'000 stay inside the window, but five bytes already span 12'000 from first to
      // last. Longer rows therefore pass only if the window restarts with each byte.
      for (char byte : c.bytes) decoder.Feed(std::string(1, byte), now += 3'000, events);
      EXPECT_EQ(events, c.events) << "byte by byte";
    }
  }
}

// The scan code names the physical key, so it does not change with Shift: 'a' and 'A' both give
// 30, '1' and '!' both give 2. Control codes take the key of their letter, as 3 gives 46, the C
// key. Backspace, Tab and Enter are exceptions with keys of their own, which is why 13 gives 28
// while 10 gives 36, the J key.
TEST(KeyDecoderTest, SingleBytes) {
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

// A character of 0 means the scan code alone tells the key. The modifier parameter is one more
// than a sum of Shift 1, Alt 2 and Ctrl 4: in "1;5D", 5 - 1 = 4 is Ctrl, giving 115, and in
// "1;7D", 6 is Alt with Ctrl, where Alt decides and gives 155. F1 to F10 run in blocks from 59
// plain, 84 Shift, 94 Ctrl and 104 Alt, so Shift+F10 is 84 + 9 = 93. F11 and F12 have pairs of
// their own from 133.
TEST(KeyDecoderTest, Xterm) {
  // In the modifyOtherKeys rows the modifier is the second number and the character the third:
  // "27;5;105~" is Ctrl with 'i', so character 9 on key 23. The Tab key gives the same character
  // on key 15, and the scan code is what keeps them apart.
  ExpectDecodes(
      {
          // Cursor keys, normal and application mode.
          {"\x1b[A", {K(0, 72)}},
          {"\x1b[B", {K(0, 80)}},
          {"\x1b[C", {K(0, 77)}},
          {"\x1b[D", {K(0, 75)}},
          {"\x1b[H", {K(0, 71)}},
          {"\x1b[F", {K(0, 79)}},
          {"\x1bOA", {K(0, 72)}},
          {"\x1bOB", {K(0, 80)}},
          {"\x1bOC", {K(0, 77)}},
          {"\x1bOD", {K(0, 75)}},
          {"\x1bOH", {K(0, 71)}},
          {"\x1bOF", {K(0, 79)}},
          {"\x1b[E", {kDown}},  // keypad 5
                                // Modifier parameters.
          {"\x1b[1;5D", {K(0, 115)}},
          {"\x1b[1;5C", {K(0, 116)}},
          {"\x1b[1;5H", {K(0, 119)}},
          {"\x1b[1;5F", {K(0, 117)}},
          {"\x1b[1;2A", {K(0, 72)}},  // Shift does not change cursor keys
          {"\x1b[1;5A", {K(0, 141)}},
          {"\x1b[1;3A", {K(0, 152)}},
          {"\x1b[1;7D", {K(0, 155)}},  // Alt before Ctrl
          {"\x1b[2~", {K(0, 82)}},
          {"\x1b[3~", {K(0, 83)}},
          {"\x1b[5~", {K(0, 73)}},
          {"\x1b[6~", {K(0, 81)}},
          {"\x1b[5;5~", {K(0, 132)}},
          {"\x1b[6;5~", {K(0, 118)}},
          {"\x1b[3;5~", {K(0, 147)}},
          {"\x1b[3;2~", {K(0, 83)}},
          {"\x1b[Z", {K(0, 15)}},
          // Function keys.
          {"\x1bOP", {K(0, 59)}},
          {"\x1bOQ", {K(0, 60)}},
          {"\x1bOR", {K(0, 61)}},
          {"\x1bOS", {K(0, 62)}},
          {"\x1b[15~", {K(0, 63)}},
          {"\x1b[17~", {K(0, 64)}},
          {"\x1b[18~", {K(0, 65)}},
          {"\x1b[19~", {K(0, 66)}},
          {"\x1b[20~", {K(0, 67)}},
          {"\x1b[21~", {K(0, 68)}},
          {"\x1b[23~", {K(0, 133)}},
          {"\x1b[24~", {K(0, 134)}},
          {"\x1b[1;2P", {K(0, 84)}},
          {"\x1b[1;5P", {K(0, 94)}},
          {"\x1b[1;3P", {K(0, 104)}},
          {"\x1b[1;2S", {K(0, 87)}},
          {"\x1b[1;5R", {K(0, 96)}},  // Ctrl+F3 while no position is asked for
          {"\x1b[15;2~", {K(0, 88)}},
          {"\x1b[21;2~", {K(0, 93)}},
          {"\x1b[21;5~", {K(0, 103)}},
          {"\x1b[21;3~", {K(0, 113)}},
          {"\x1b[23;2~", {K(0, 135)}},
          {"\x1b[24;2~", {K(0, 136)}},
          {"\x1b[23;5~", {K(0, 137)}},
          {"\x1b[24;5~", {K(0, 138)}},
          {"\x1b[23;3~", {K(0, 139)}},
          {"\x1b[24;3~", {K(0, 140)}},
          {"\x1bO2P", {K(0, 84)}},  // the older form with the modifier in SS3
                                    // modifyOtherKeys.
          {"\x1b[27;5;13~", {K(10, 28)}},
          {"\x1b[27;5;105~", {K(9, 23)}},
          {"\x1b[27;2;9~", {K(0, 15)}},
          // The application keypad.
          {"\x1bOM", {K(13, 28)}},
          {"\x1bOp", {K('0', 82)}},
          {"\x1bOy", {K('9', 73)}},
          {"\x1bOk", {K('+', 78)}},
          {"\x1bOm", {K('-', 74)}},
          {"\x1bOj", {K('*', 55)}},
          {"\x1bOo", {K('/', 53)}},
          {"\x1bOn", {K('.', 83)}},
      },
      false);
}

// The Linux console puts a second bracket before its letter, so that bracket must not end the
// sequence: one more byte belongs to it. The row with Z shows this, as the unknown letter is
// swallowed and not typed. F13 and up stand for shifted keys: 25 is Shift+F3, 84 + 2 = 86.
TEST(KeyDecoderTest, Vt220AndLinuxConsole) {
  ExpectDecodes(
      {
          {"\x1b[1~", {K(0, 71)}},
          {"\x1b[4~", {K(0, 79)}},
          {"\x1b[11~", {K(0, 59)}},
          {"\x1b[12~", {K(0, 60)}},
          {"\x1b[13~", {K(0, 61)}},
          {"\x1b[14~", {K(0, 62)}},
          {"\x1b[[A", {K(0, 59)}},
          {"\x1b[[B", {K(0, 60)}},
          {"\x1b[[C", {K(0, 61)}},
          {"\x1b[[D", {K(0, 62)}},
          {"\x1b[[E", {K(0, 63)}},
          {"\x1b[[Z", {}},
          {"\x1b[25~", {K(0, 86)}},  // Shift+F3 as F13
          {"\x1b[26~", {K(0, 87)}},
          {"\x1b[28~", {K(0, 88)}},
          {"\x1b[34~", {K(0, 93)}},
          {"\x1b[G", {kDown}},
      },
      false);
}

// Here the last byte carries the modifier: '$' is Shift, '^' is Ctrl and '@' is both. After a
// single number '$' ends the sequence, so the x behind it is a key. In DroppedWhole a '$' after
// two numbers, or after none, is followed by a final y that is dropped with it. A change to one of
// these rules needs both tables.
TEST(KeyDecoderTest, Rxvt) {
  ExpectDecodes(
      {
          {"\x1b[7~", {K(0, 71)}},
          {"\x1b[8~", {K(0, 79)}},
          {"\x1bOa", {K(0, 141)}},
          {"\x1bOb", {K(0, 145)}},
          {"\x1bOc", {K(0, 116)}},
          {"\x1bOd", {K(0, 115)}},
          {"\x1b[a", {K(0, 72)}},
          {"\x1b[d", {K(0, 75)}},
          {"\x1b[2$", {K(0, 82)}},
          {"\x1b[3$", {K(0, 83)}},
          {"\x1b[7^", {K(0, 119)}},
          {"\x1b[8^", {K(0, 117)}},
          {"\x1b[5^", {K(0, 132)}},
          {"\x1b[6^", {K(0, 118)}},
          {"\x1b[11^", {K(0, 94)}},
          {"\x1b[21^", {K(0, 103)}},
          {"\x1b[23$", {K(0, 135)}},
          {"\x1b[24$", {K(0, 136)}},
          {"\x1b[24^", {K(0, 138)}},
          {"\x1b[23@", {K(0, 137)}},  // Ctrl+Shift: Ctrl wins
          {"\x1b[2$x", {K(0, 82), K('x', 45)}},
      },
      false);
}

// Some literals are split because a hex escape takes as many hex digits as follow: Esc and 'a'
// written together would be read as the single escape \x1ba. A pair such as Esc and 'q' needs no
// split.
TEST(KeyDecoderTest, AltAsEscPrefix) {
  // Esc followed by O, P, X or an opening or closing bracket is absent here, since those bytes
  // begin longer sequences and ExpectDecodes demands that nothing waits; WhatExpireSettles covers
  // them. Before ^C or a second Esc, the first Esc is a key of its own, whereas Enter and DEL do
  // take the Alt.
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

// No query is announced here, yet these R answers count as positions because their first number is
// not 1; F3 with a modifier sends 1 there. Omitted numbers get defaults: "2R" is column 1, and
// "?u" is flags 0.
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

// Only a position in row 1 can be mistaken for F3, so the same bytes are read both ways, depending
// on whether ExpectCursorPosition was called.
TEST(KeyDecoderTest, CursorPositionOrCtrlF3) {
  KeyDecoder decoder;
  Events events;
  // The expectation serves one answer. The first "1;5R" uses it up, so the identical bytes fed
  // next are Ctrl+F3, 94 + 2 = 96.
  decoder.ExpectCursorPosition();
  decoder.Feed("\x1b[1;5R", 0, events);
  EXPECT_EQ(events, Events{Cursor(1, 5)});
  events.clear();
  decoder.Feed("\x1b[1;5R", 0, events);  // the query has had its answer
  EXPECT_EQ(events, Events{K(0, 96)});
  events.clear();
  decoder.ExpectCursorPosition();
  // Although "7;9R" would be a position without being asked for, it still spends the expectation.
  // The "1;1R" behind it in the same read is therefore F3 without modifiers, 61.
  decoder.Feed("\x1b[7;9R\x1b[1;1R", 0, events);
  EXPECT_EQ(events, (Events{Cursor(7, 9), K(0, 61)}));
}

// Dropping whole means that no tail leaks out as typing: "99~" after the introducer must not leave
// a '~'. The paste markers vanish but the text between them is typed. The "[M" mouse report takes
// exactly three more bytes, so a fourth, x, is a key again. Even 300 digits are swallowed up to
// their final byte, and the x after them survives.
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

// Characters beyond ASCII give their code page number with scan code 0, as é gives 130. Malformed
// input costs only the broken part: after a lone lead byte the x is still typed. A valid character
// that the code page lacks gives no event here, while the kitty table expects a key-down for €.
TEST(KeyDecoderTest, Utf8) {
  ExpectDecodes(
      {
          {"\xc3\xa9", {K(130, 0)}},      // é
          {"\xc3\xbc", {K(129, 0)}},      // ü
          {"\xc3\xb1", {K(164, 0)}},      // ñ
          {"\xc2\xa3", {K(156, 0)}},      // £
          {"\xe2\x96\x91", {K(176, 0)}},  // ░
          {"\xe2\x82\xac", {}},           // € is not in the code page
          {"\xe2\x98\xba", {}},           // ☺ shows as code 1, but is no typed character
          {"\xf0\x9f\x98\x80", {}},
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

// The fields are key, modifiers and text, parted by semicolons, with a shifted key or an event
// type after a colon. In "97;1:3u" the 3 is a release and gives nothing; 2, a repeat, counts as a
// press. Lock states add to the modifier number: 65 - 1 = 64 is Caps Lock, which makes 97 an 'A',
// and 129 - 1 = 128 is Num Lock, which leaves it alone.
TEST(KeyDecoderTest, Kitty) {
  // Text, when sent, decides over the key number: "122;;121u" types y on key 21, and "97;;97:98u"
  // types two characters from one sequence. A keypad key without text gives the pair of its cursor
  // twin, so 57417 with Ctrl is 115, the same as Ctrl+Left.
  ExpectDecodes(
      {
          {"\x1b[97u", {K('a', 30)}},
          {"\x1b[97;;97u", {K('a', 30)}},
          {"\x1b[97;2;65u", {K('A', 30)}},
          {"\x1b[97;2u", {K('A', 30)}},
          {"\x1b[97:65;2u", {K('A', 30)}},
          {"\x1b[49;2u", {K('!', 2)}},
          {"\x1b[97;65u", {K('A', 30)}},      // Caps Lock
          {"\x1b[97;129;97u", {K('a', 30)}},  // Num Lock
          {"\x1b[122;;121u", {K('y', 21)}},   // the text keeps the layout
          {"\x1b[233;;233u", {K(130, 0)}},
          {"\x1b[8364;;8364u", {kDown}},  // €: a key-down, but no key
          {"\x1b[97;;97:98u", {K('a', 30), K('b', 48)}},
          {"\x1b[32u", {K(' ', 57)}},
          // Press, repeat, release.
          {"\x1b[97;1:1u", {K('a', 30)}},
          {"\x1b[97;1:2u", {K('a', 30)}},
          {"\x1b[97;1:3u", {}},
          {"\x1b[1;1:2A", {K(0, 72)}},
          {"\x1b[1;1:3A", {}},
          {"\x1b[1;5:1D", {K(0, 115)}},
          {"\x1b[3;5:3~", {}},
          {"\x1b[5;1:2~", {K(0, 73)}},
          // Ctrl and Alt.
          {"\x1b[97;5u", {K(1, 30)}},
          {"\x1b[97;6u", {K(1, 30)}},
          {"\x1b[99;5u", {K(3, 46)}},
          {"\x1b[106;5u", {K(10, 36)}},
          {"\x1b[50;5u", {K(0, 3)}},
          {"\x1b[91;5u", {K(27, 26)}},
          {"\x1b[53;5u", {kDown}},  // Ctrl+5 gives no key
          {"\x1b[97;3u", {K(0, 30)}},
          {"\x1b[97;4u", {K(0, 30)}},
          {"\x1b[49;3u", {K(0, 120)}},
          {"\x1b[61;3u", {K(0, 131)}},
          {"\x1b[44;3u", {K(',', 51)}},
          // Functional keys.
          {"\x1b[27u", {kEsc}},
          {"\x1b[27;3u", {K(0, 1)}},
          {"\x1b[13u", {K(13, 28)}},
          {"\x1b[13;5u", {K(10, 28)}},
          {"\x1b[13;3u", {K(0, 28)}},
          {"\x1b[9u", {K(9, 15)}},
          {"\x1b[9;2u", {K(0, 15)}},
          {"\x1b[127u", {K(8, 14)}},
          {"\x1b[127;5u", {K(127, 14)}},
          {"\x1b[127;1:3u", {}},
          {"\x1b[A", {K(0, 72)}},
          {"\x1b[H", {K(0, 71)}},
          {"\x1b[F", {K(0, 79)}},
          {"\x1b[7~", {K(0, 71)}},
          {"\x1b[8~", {K(0, 79)}},
          {"\x1b[2~", {K(0, 82)}},
          {"\x1b[3~", {K(0, 83)}},
          {"\x1b[P", {K(0, 59)}},
          {"\x1b[1;2P", {K(0, 84)}},
          {"\x1b[Q", {K(0, 60)}},
          {"\x1b[13~", {K(0, 61)}},
          {"\x1b[S", {K(0, 62)}},
          {"\x1b[24;3~", {K(0, 140)}},
          // Keys that only go down, and Pause.
          {"\x1b[57441;2u", {kDown}},
          {"\x1b[57441;1:3u", {}},
          {"\x1b[57447;2:2u", {kDown}},
          {"\x1b[57442;5u", {kDown}},
          {"\x1b[57443;3u", {kDown}},
          {"\x1b[57449;3u", {kDown}},
          {"\x1b[57358;65u", {kDown}},
          {"\x1b[57359u", {kDown}},
          {"\x1b[57360;129u", {kDown}},
          {"\x1b[57361u", {kDown}},
          {"\x1b[57362u", {kDown}},
          {"\x1b[57362;5u", {K(0, 0)}},  // Ctrl+Break
          {"\x1b[57376u", {kDown}},      // F13
          // The keypad.
          {"\x1b[57399u", {K('0', 82)}},
          {"\x1b[57399;129;48u", {K('0', 82)}},
          {"\x1b[57407u", {K('8', 72)}},
          {"\x1b[57409u", {K('.', 83)}},
          {"\x1b[57410u", {K('/', 53)}},
          {"\x1b[57411u", {K('*', 55)}},
          {"\x1b[57412u", {K('-', 74)}},
          {"\x1b[57413u", {K('+', 78)}},
          {"\x1b[57414u", {K(13, 28)}},
          {"\x1b[57417u", {K(0, 75)}},
          {"\x1b[57417;5u", {K(0, 115)}},
          {"\x1b[57419u", {K(0, 72)}},
          {"\x1b[57421;5u", {K(0, 132)}},
          {"\x1b[57424u", {K(0, 79)}},
          {"\x1b[57426u", {K(0, 83)}},
          {"\x1b[57427u", {kDown}},
          // Raw Esc bytes are never Alt.
          {"\x1b"
           "a",
           {kEsc, K('a', 30)}},
          {"\x1b\x1b[27u", {kEsc, kEsc}},
          {"\x1b[?27u", {Flags(27)}},
      },
      true);
}

TEST(KeyDecoderTest, LoneEscWaitsForItsWindow) {
  // Both modes must agree, because an Esc that ends a read may be half a sequence even under the
  // kitty protocol.
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    KeyDecoder decoder;
    decoder.set_kitty_protocol(kitty);
    Events events;
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    decoder.Feed("\x1b", 1'000, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(decoder.Deadline(), 1'000 + kEscapeWindow);
    // At 10'999 the Esc still waits; at 11'000, the deadline itself, it is settled, so the limit
    // is inclusive.
    decoder.Expire(1'000 + kEscapeWindow - 1, events);
    EXPECT_TRUE(events.empty());
    decoder.Expire(1'000 + kEscapeWindow, events);
    EXPECT_EQ(events, Events{kEsc});
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    // The events are not cleared before this late call, so a second Esc key would show as an extra
    // element.
    decoder.Expire(1'000'000, events);
    EXPECT_EQ(events, Events{kEsc});
  }
}

TEST(KeyDecoderTest, RestOfASequenceJustInsideAndJustOutsideTheWindow) {
  KeyDecoder inside;
  Events events;
  inside.Feed("\x1b", 0, events);
  // At 9'999 the rest still joins the Esc and makes Up.
  inside.Feed("[A", kEscapeWindow - 1, events);
  EXPECT_EQ(events, Events{K(0, 72)});

  // Too late: the Esc was a key of its own, even without a call to Expire.
  KeyDecoder outside;
  events.clear();
  outside.Feed("\x1b", 0, events);
  // Feed has to settle the overdue Esc before it takes the new bytes. At exactly 10'000 the
  // bracket and the A are then ordinary characters on keys 26 and 30.
  outside.Feed("[A", kEscapeWindow, events);
  EXPECT_EQ(events, (Events{kEsc, K('[', 26), K('A', 30)}));
}

TEST(KeyDecoderTest, WindowCountsFromTheLastByte) {
  KeyDecoder decoder;
  Events events;
  decoder.Feed("\x1b[", 0, events);
  // These bytes move the deadline from 10'000 to 18'000. The D at 17'999 thus completes Ctrl+Left,
  // although the Esc is by then far older than one window.
  decoder.Feed("1;5", 8'000, events);
  EXPECT_EQ(decoder.Deadline(), 8'000 + kEscapeWindow);
  decoder.Expire(8'000 + kEscapeWindow - 1, events);
  decoder.Feed("D", 8'000 + kEscapeWindow - 1, events);
  EXPECT_EQ(events, Events{K(0, 115)});
}

TEST(KeyDecoderTest, ResumeGivesWhatWaitsItsWholeWindowAgain) {
  for (bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    KeyDecoder decoder;
    decoder.set_kitty_protocol(kitty);
    Events events;
    decoder.Feed("\x1b[", 0, events);
    decoder.Resume(50'000);  // stopped from just after the first bytes until now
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
  struct Row {
    std::string bytes;
    bool kitty;
    Events events;
  };
  // Where Esc and one more byte wait, they turn out to be Alt and that character: Esc and O give
  // key 24. With parameters or string text behind them they are a broken sequence and give
  // nothing, and an Esc that ends an unfinished string goes with it. In kitty mode the Esc is a
  // key and the bracket is typed.
  const Row kRows[] = {
      {"\x1b", false, {kEsc}},
      {"\x1b\x1b", false, {kEsc, kEsc}},
      {"\x1b[", false, {K('[', 26)}},  // Alt+[: the character
      {"\x1bO", false, {K(0, 24)}},    // Alt+Shift+O
      {"\x1bP", false, {K(0, 25)}},
      {"\x1bX", false, {K(0, 45)}},
      {"\x1b]", false, {K(']', 27)}},
      {"\x1b[", true, {kEsc, K('[', 26)}},
      {"\x1b[1;5", false, {}},
      {"\x1b[[", false, {}},
      {"\x1b[M!", false, {}},
      {"\x1b]11;rgb:00", false, {}},
      {"\x1b]11;rgb:00\x1b", false, {}},
      {"\xc3", false, {}},
      {"\xf0\x9f\x98", false, {}},
      {"\x1b\xc3", false, {}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(Printable(row.bytes));
    KeyDecoder decoder;
    decoder.set_kitty_protocol(row.kitty);
    Events events;
    decoder.Feed(row.bytes, 0, events);
    // ASSERT stops the test here, since expiring a decoder that waits for nothing would prove
    // nothing about the row.
    ASSERT_EQ(decoder.Deadline(), kEscapeWindow);
    decoder.Expire(kEscapeWindow, events);
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
    // And the decoder reads on as usual.
    events.clear();
    // A leftover would change this key: a kept Esc would make it Alt+X, K(0, 45), and an
    // unfinished string would swallow it.
    decoder.Feed("x", kEscapeWindow, events);
    EXPECT_EQ(events, Events{K('x', 45)});
  }
}

TEST(KeyDecoderTest, KittyEscAtOnceUnlessItEndsTheRead) {
  KeyDecoder decoder;
  decoder.set_kitty_protocol(true);
  Events events;
  // The x in the same read shows that no sequence follows, so the Esc is given without waiting.
  decoder.Feed("\x1bx", 0, events);
  EXPECT_EQ(events, (Events{kEsc, K('x', 45)}));
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  // An Esc at the end of a read may be the start of a split sequence.
  events.clear();
  decoder.Feed("\x1b", 0, events);
  // The two reads make one kitty sequence for Esc, so one event is expected; settling the first
  // byte at once would give an Esc too many, followed by typed characters.
  decoder.Feed("[27u", 500, events);
  EXPECT_EQ(events, Events{kEsc});
}

TEST(KeyDecoderTest, EmptyFeedSettlesWhatIsDue) {
  KeyDecoder decoder;
  Events events;
  decoder.Feed("\x1b", 0, events);
  // An empty feed brings no byte, so it must not restart the window: the deadline stays at 10'000.
  decoder.Feed("", kEscapeWindow - 1, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(decoder.Deadline(), kEscapeWindow);
  // Once the time is due, the same empty feed settles the Esc just as Expire would.
  decoder.Feed("", kEscapeWindow, events);
  EXPECT_EQ(events, Events{kEsc});
}

}  // namespace
}  // namespace terminal
