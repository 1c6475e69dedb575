// The renderer's fills and repeats: runs of blanks erased first, rows below
// one another by line feed and erase, glyphs placed over them, and REP for
// runs of one glyph, each read back through a real terminal emulator.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen.h"
#include "support/renderer_terminal.h"
#include "vt/renderer.h"

namespace vt {
namespace {

using console::Screen;

std::size_t Count(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// A drawing in a coloured block, as the title screen has one: sparse glyphs
// on rows of one span and background, under a line of white text.
void PaintBlock(Screen& screen) {
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.SetColour(15, 0);
  screen.PrintText("  A heading over the block", true);
  screen.SetColour(15, 1);
  const char* rows[] = {
      "   |------------|-----|         O +V     ",
      "   /            |     |                  ",
      "R1 \\            |     |     ======       ",
      "   |            =====                    ",
      "                                         ",
      "   |-----|------------|------------O -   ",
  };
  int row = 3;
  for (const char* text : rows) {
    screen.Locate(row++, 6);
    screen.PrintText(text, false);
  }
  screen.SetColour(14, 0);
  screen.Locate(12, 1);
  screen.PrintText("Below the block", false);
}

TerminalTraits WithRepeat(TerminalTraits traits, bool repeat) {
  traits.repeat = repeat;
  return traits;
}

struct FillCase {
  const char* name;
  TerminalTraits traits;
  bool fills;    // erases the block's rows by line feed and ECH
  bool repeats;  // sends REP
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, BlockShowsTheModelWithTheTerminalsOwnSequences) {
  const FillCase& c = GetParam();
  Screen screen = Painted(PaintBlock);
  Renderer renderer(c.traits);
  Terminal terminal(25, 80);
  terminal.Feed(std::string(25 * 80, '#'));
  const std::string out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_FALSE(HasStrayControl(out));
  // Four rows of the block below its first share its span: each reached by
  // a line feed from the erase above. Its last row has too few blanks.
  EXPECT_EQ(Count(out, "\n\x1b[41X"), c.fills ? 4u : 0u) << out;
  EXPECT_EQ(out.find('b') != std::string::npos && out.find("\x1b[11b") != std::string::npos,
            c.repeats)
      << out;
  if (!c.traits.background_erase) {
    EXPECT_EQ(Count(out, "X"), 0u);
    EXPECT_EQ(Count(out, "\x1b[K"), 0u);
  }

  // The same again over what is shown: nothing.
  std::string again;
  renderer.Render(screen, again);
  EXPECT_EQ(again, "");
}

TerminalTraits NoErases() {
  TerminalTraits traits = Traits(ColourMode::kAnsi16);
  traits.erase_characters = false;
  traits.background_erase = false;
  return traits;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, FillTest,
    ::testing::Values(FillCase{"AnsiWithRepeat", WithRepeat(Traits(ColourMode::kAnsi16), true),
                               true, true},
                      FillCase{"AnsiWithoutRepeat", Traits(ColourMode::kAnsi16), true, false},
                      FillCase{"TrueColourWithRepeat",
                               WithRepeat(Traits(ColourMode::kTrueColour), true), true, true},
                      FillCase{"NoBackgroundErase", NoErases(), false, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// REP for six or more of one glyph and colour, not for five: there the
// glyphs written out cost no more.
TEST(RepeatTest, SixIdenticalGlyphsAndMoreGoByRepFiveDoNot) {
  struct Case {
    int length;
    std::uint8_t character;
    bool repeated;
  };
  const Case cases[] = {
      {5, '-', false}, {6, '-', true}, {7, '=', true}, {80, '*', true}, {6, 196, true},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.SetColour(7, 0);
    screen.ClearScreen();
    screen.SetColour(10, 1);
    screen.Locate(7, 1);
    screen.PrintText(std::string(static_cast<std::size_t>(c.length), static_cast<char>(c.character)),
                     false);
    screen.PrintText("x", false);
    Renderer renderer(WithRepeat(Traits(ColourMode::kAnsi16), true));
    Terminal terminal(25, 80);
    const std::string out = Frame(renderer, screen, terminal);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << c.length;
    const std::string rep = "\x1b[" + std::to_string(c.length - 1) + "b";
    EXPECT_EQ(out.find(rep) != std::string::npos, c.repeated) << c.length << ": " << out;
    if (!c.repeated) {
      EXPECT_NE(out.find(std::string(5, static_cast<char>(c.character))), std::string::npos);
    }
  }
}

// A run broken by another colour is two runs; one of five stays written out.
TEST(RepeatTest, OnlyGlyphsOfOneColourMakeARun) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.Locate(3, 10);
  screen.SetColour(12, 0);
  screen.PrintText("-------", false);
  screen.SetColour(13, 0);
  screen.PrintText("-----", false);
  Renderer renderer(WithRepeat(Traits(ColourMode::kAnsi16), true));
  Terminal terminal(25, 80);
  const std::string out = Frame(renderer, screen, terminal);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_EQ(Count(out, "b"), 1u) << out;
  EXPECT_NE(out.find("-\x1b[6b"), std::string::npos) << out;
  EXPECT_NE(out.find("-----"), std::string::npos) << out;
}

// Every way the model changes its cells reaches the terminal: the renderer
// looks only at the rows the model says changed.
TEST(ChangedRowsTest, EveryKindOfChangeIsPainted) {
  struct Change {
    const char* name;
    void (*apply)(Screen&);
  };
  const Change changes[] = {
      {"PutCell", [](Screen& s) { s.PutCell(9, 40, 'Q'); }},
      {"PrintText", [](Screen& s) {
         s.Locate(14, 3);
         s.PrintText("printed", false);
       }},
      {"WriteCharacter", [](Screen& s) {
         s.Locate(15, 80);
         s.WriteCharacter('W');
         s.WriteCharacter('V');  // wraps to the next row
       }},
      {"LineEndAtTheBottom", [](Screen& s) {
         s.Locate(24, 1);
         s.PrintText("last", true);  // scrolls the window
       }},
      {"KeyLabels", [](Screen& s) { s.SetKeyLabels(true); }},
      {"ColouredClear", [](Screen& s) {
         s.SetColour(14, 2);
         s.ClearScreen();
       }},
  };
  for (const Change& change : changes) {
    Screen screen = Painted(PaintColours);
    for (bool repeat : {false, true}) {
      Renderer renderer(WithRepeat(Traits(ColourMode::kAnsi16), repeat));
      Terminal terminal(25, 80);
      Frame(renderer, screen, terminal);
      Screen changed = screen;
      change.apply(changed);
      Frame(renderer, changed, terminal);
      EXPECT_TRUE(ShowsModel(terminal, changed)) << change.name << " repeat " << repeat;
    }
  }
}

}  // namespace
}  // namespace vt
