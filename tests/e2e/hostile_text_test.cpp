// Whatever is typed, the terminal only ever shows it as glyphs: control
// characters, escape sequences and stray bytes in the line change none of
// the terminal's modes, none of the screen outside the field, and leave the
// program working.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

// The glyphs of the code page for the codes these cases put into the line,
// written down here from the code page itself.
const std::map<unsigned char, std::string> kGlyphs = {
    {0x01, "\u263A"}, {0x04, "\u2666"}, {0x0F, "\u263C"}, {0x10, "\u25BA"}, {0x11, "\u25C4"},
    {0x13, "\u203C"}, {0x16, "\u25AC"}, {0x17, "\u21A8"}, {0x18, "\u2191"}, {0x19, "\u2193"},
    {0x1A, "\u2192"}, {0x81, "\u00FC"}, {0x82, "\u00E9"}, {0xB0, "\u2591"},
};

// What the field shows for these codes: the glyphs in UTF-8, "?" for
// everything outside ASCII in a plain 8-bit locale.
std::string Shown(std::string_view codes, bool utf8) {
  std::string text;
  for (const char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126) {
      text += c;
    } else if (!utf8) {
      text += '?';
    } else {
      text += kGlyphs.at(code);
    }
  }
  return text;
}

// Reads the program's output as a terminal would and names the first thing
// in it that is more than text, cursor movement, erasing, colours, the
// cursor's shape and visibility, or the bell; empty when there is none.
std::string ForeignControl(std::string_view out, bool utf8) {
  std::size_t i = 0;
  auto at = [&](std::size_t from) {
    return " at byte " + std::to_string(from) + ": " +
           ::testing::PrintToString(std::string(out.substr(from, 24)));
  };
  while (i < out.size()) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1b) {
      const std::size_t start = i;
      if (i + 1 >= out.size() || out[i + 1] != '[') return "an escape that is no CSI" + at(start);
      i += 2;
      std::string params;
      while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x3f) params += out[i++];
      if (i >= out.size()) return "an unfinished CSI" + at(start);
      const char final_byte = out[i++];
      const bool plain_numbers = params.find_first_not_of("0123456789;") == std::string::npos;
      bool known = false;
      switch (final_byte) {
        case 'H':
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'G':
        case 'J':
        case 'K':
        case 'X':
        case 'm':
        case 'r':
        case 'M':
          known = plain_numbers;
          break;
        case 'q':  // the cursor's shape
          known = params.size() == 2 && params[1] == ' ' && params[0] >= '0' && params[0] <= '6';
          break;
        case 'h':
        case 'l':
          known = params == "?25";
          break;
        default:
          break;
      }
      if (!known) return "a control sequence the program has no need of" + at(start);
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) {
      if (byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a') {
        return "a control character" + at(i);
      }
      ++i;
      continue;
    }
    if (byte < 0x80) {
      ++i;
      continue;
    }
    if (!utf8) return "a byte beyond ASCII in an 8-bit locale" + at(i);
    // One UTF-8 character, well formed, and no C1 control.
    int length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
    if (length == 0 || byte > 0xf4 || i + length > out.size()) return "broken UTF-8" + at(i);
    char32_t code = byte & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(out[i + k]);
      if ((next & 0xc0) != 0x80) return "broken UTF-8" + at(i);
      code = (code << 6) | (next & 0x3f);
    }
    if (code < 0xa0) return "a C1 control" + at(i);
    i += static_cast<std::size_t>(length);
  }
  return "";
}

struct TypedText {
  const char* name;
  std::string bytes;
  std::string codes;  // what the line holds afterwards, as code page codes
};

const TypedText kTexts[] = {
    // Not Ctrl+Z: on a terminal the suspend character belongs to job control.
    {"control characters that go into the line",
     keys::Ctrl('a') + keys::Ctrl('d') + keys::Ctrl('o') + keys::Ctrl('p') + keys::Ctrl('q') +
         keys::Ctrl('s') + keys::Ctrl('v') + keys::Ctrl('w') + keys::Ctrl('x') + keys::Ctrl('y'),
     "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19"},
    {"window titles",
     "1\x1b]0;title\x07"
     "2\x1b]2;pwned\x1b\\"
     "3\x1b]1;icon\x07",
     "123"},
    {"colours and attributes", "1\x1b[31m2\x1b[5;7;8m3\x1b[38:2:255:0:0m4\x1b[0m", "1234"},
    {"clearing, homing, scroll region, alternate screen, hidden cursor",
     "1\x1b[2J2\x1b[3;4f3\x1b[1;5r4\x1b[?1049h5\x1b[?25l6\x1b[?1h\x1b=7", "1234567"},
    {"terminal reset",
     "1\x1b"
     "c2",
     "12"},
    {"device control and other strings",
     "1\x1bP+q544e\x1b\\2\x1bP$qm\x1b\\3\x1b_Gi=1;AAAA\x1b\\4\x1b^pm\x1b\\5\x1bXsos\x1b\\6",
     "123456"},
    // (Some sequences are keys as well: CSI H is Home, CSI c Shift+Right.)
    {"control sequences with odd parameters",
     "1\x1b[99999999999999999999;-5;;H2\x1b[?;?;?h3"
     "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;"
     "30;31;32;33;34;35m4\x1b[>4;2m5\x1b[12?3~6\x1b[6n7\x1b[>0c8\x1b[" +
         std::string(300, '9') + "~9",
     "123456789"},
    {"8-bit controls",
     "\x9b"
     "2J\x9d"
     "0;t\x9c\x90q\x9c",
     "2J0;tq"},
    {"characters of the code page in UTF-8", "\xc3\xa9\xc3\xbc\xe2\x96\x91", "\x82\x81\xb0"},
    {"broken and foreign UTF-8",
     "1\xff"
     "2\x80"
     "3\xc0\xaf"
     "4\xed\xa0\x80"
     "5\xf4\x90\x80\x80"
     "6\xc3"
     "x\xf0\x9f\x98\x80"
     "\xe2\x82\xac\xe2\x98\xba"
     "7",
     "123456x7"},
    {"Latin-1 bytes", "caf\xe9 na\xefve", "caf nave"},
    {"all of it mixed",
     "a\x1b[31mb\x01"
     "c\x1b]0;t\x07"
     "d\xc3\xa9\x1bP1$r\x1b\\e",
     "ab\x01"
     "cd\x82"
     "e"},
};

class TypedTextTest : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(TypedTextTest, ShowsOnlyGlyphsAndChangesNothingElse) {
  const TypedText& typed = kTexts[std::get<0>(GetParam())];
  const bool utf8 = std::get<1>(GetParam());
  SCOPED_TRACE(std::string(typed.name) + (utf8 ? ", LANG=C.UTF-8" : ", LANG=C"));
  PtyTerminal term;
  PtyOptions options;
  options.env = {{"LANG", utf8 ? "C.UTF-8" : "C"}};
  ASSERT_TRUE(StartCalculator(term, options));
  ASSERT_TRUE(term.WaitForQuiet());
  const ScreenSnapshot before = Snapshot(term);
  const std::size_t typed_from = term.output().size();

  term.Send(typed.bytes);
  const std::string field = "R1 = " + Shown(typed.codes, utf8);
  EXPECT_TRUE(term.WaitForRow(22, field));
  ASSERT_TRUE(term.WaitForQuiet());

  EXPECT_EQ(term.RowTrimmed(22), field);
  const ScreenSnapshot after = Snapshot(term);
  for (std::size_t row = 0; row < before.text.size(); ++row) {
    if (row == 21) continue;
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(after.text[row], before.text[row]);
    EXPECT_EQ(after.foreground[row], before.foreground[row]);
    EXPECT_EQ(after.background[row], before.background[row]);
    EXPECT_EQ(after.blink[row], before.blink[row]);
  }
  const CursorState cursor = term.Cursor();
  EXPECT_EQ(cursor.row, 22);
  EXPECT_EQ(cursor.column, 6 + static_cast<int>(typed.codes.size()));
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shape, CursorShape::kUnderline);
  EXPECT_FALSE(term.alt_screen());
  EXPECT_TRUE(term.InRawMode());
  EXPECT_EQ(term.kitty_flags_stack_depth(), 0);
  EXPECT_EQ(ForeignControl(term.OutputSince(typed_from), utf8), "");

  // And the program goes on as ever: Esc empties the line, a calculation.
  term.Send(keys::kEsc);
  ASSERT_TRUE(term.WaitFor([&] { return term.RowTrimmed(22) == "R1 ="; }));
  ASSERT_TRUE(Calculate(term, "1", "1", "1"));
  EXPECT_EQ(term.RowTrimmed(22), "Output frequency will be  480  Hz.");
  EXPECT_EQ(ForeignControl(term.OutputSince(typed_from), utf8), "");
  term.Send(keys::kEsc);
  EXPECT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kTexts))), ::testing::Bool()),
    [](const auto& info) {
      return "Text" + std::to_string(std::get<0>(info.param)) +
             (std::get<1>(info.param) ? "Utf8" : "C");
    });

}  // namespace
}  // namespace e2e
