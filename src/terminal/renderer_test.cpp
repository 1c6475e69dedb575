/*
 * Renders models to bytes, feeds the bytes to libvterm and compares the emulated cells, colours
 * and cursor with the model. Where the cost or the exact sequence matters, the tests look at the
 * bytes themselves. A Render sends the difference from what the renderer believes the terminal
 * shows, so a terminal must get the frames of one renderer in the order they were made. ShowsModel
 * is the common check of the picture, and PaintColours gives several tests a screen full of colour
 * changes. The last test sets environment variables and checks the terminal traits read from them.
 */
#include "terminal/renderer.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <vterm.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/title_screen.h"
#include "console/console.h"
#include "console/screen.h"
#include "terminal/cp437.h"

namespace terminal {
namespace {

using console::CursorShape;
using console::Screen;

// The VGA palette and, independently worked out, the nearest entries of the
// 256-colour cube and grey ramp.
struct Rgb {
  int red, green, blue;
};
// Indexed by PC colour number: bit 0 is blue, bit 1 green, bit 2 red and bit 3 bright. Entry 6 is
// brown, with its green halved, and not a dark yellow. PcColour looks for exact matches here.
constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// Indexed by PC colour number as well. A cube entry is 16 + 36r + 6g + b with steps 0 to 5: brown
// (170, 85, 0) is nearest to steps 3, 1, 0, hence 16 + 108 + 6 = 130. Greys 7 and 8 lie nearer to
// the grey ramp, at 248 and 240. No entry is below 16, so none can be mistaken for one of the 16
// ANSI colours.
constexpr int k256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// A real terminal emulator reading the renderer's bytes.
class Terminal {
 public:
  // The callbacks are set before the reset, so that the properties the reset sets already reach
  // SetTermProp. The screen belongs to vt_ and is freed with it.
  Terminal(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &Terminal::SetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  // libvterm holds the address of callbacks_ and the this pointer given to it, and the destructor
  // frees vt_. A copy would leave both pointing at the wrong object and free vt_ twice.
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

  // Takes 1-based places like the model's; libvterm counts from 0.
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  char32_t Glyph(int row, int column) const {
    // A cell that was erased or never written holds 0, which looks the same as a space, so both
    // are returned as a space.
    const uint32_t c = Cell(row, column).chars[0];
    return c == 0 ? U' ' : static_cast<char32_t>(c);
  }
  // The PC colour number a cell's colour stands for; -1 for the terminal's
  // default or a colour outside the palette.
  static int PcColour(const VTermColor& colour) {
    // The default flags come first: a default colour also carries a colour value, which could
    // match a palette entry by chance.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      const int index = colour.indexed.idx;
      // ANSI numbers have red in bit 0 and blue in bit 2, PC numbers the other way round, so these
      // two bits change places while green and bright stay. ANSI 4 becomes PC 1 (blue), and ANSI
      // 11 becomes 4 + 2 + 8 = 14 (yellow).
      if (index < 16) return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2) | (index & 8);
      for (int pc = 0; pc < 16; ++pc) {
        if (k256[pc] == index) return pc;
      }
      return -1;
    }
    // Direct RGB colours must match exactly; a near miss gives -1 and so fails the comparison with
    // the model.
    for (int pc = 0; pc < 16; ++pc) {
      if (kVga[pc].red == colour.rgb.red && kVga[pc].green == colour.rgb.green &&
          kVga[pc].blue == colour.rgb.blue) {
        return pc;
      }
    }
    return -1;
  }
  int Foreground(int row, int column) const { return PcColour(Cell(row, column).fg); }
  int Background(int row, int column) const { return PcColour(Cell(row, column).bg); }
  bool Blinks(int row, int column) const { return Cell(row, column).attrs.blink; }
  // 1-based.
  std::pair<int, int> Cursor() const {
    // After a glyph in the last column the emulator's cursor stays on that column while it waits
    // to wrap, so an 80-column terminal reports column 80 here and never 81.
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  // One character per cell, so that a position in the string is a column less one. Glyphs beyond
  // ASCII become '#'; a test that cares which glyph it is asks Glyph.
  std::string RowText(int row, int columns) const {
    std::string text;
    for (int c = 1; c <= columns; ++c) {
      const char32_t g = Glyph(row, c);
      text += g < 128 ? static_cast<char>(g) : '#';
    }
    return text;
  }

  bool cursor_visible = true;
  int cursor_shape = VTERM_PROP_CURSORSHAPE_BLOCK;

 private:
  // Static because libvterm calls it through a plain function pointer; user is the this pointer
  // passed in the constructor.
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
    // A return of 0 would tell libvterm that the property was refused, and it would not take the
    // new value. Properties not kept here are accepted as well.
    return 1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  // Zero-initialised, so the callbacks not set are null and libvterm skips them. It is a member
  // because libvterm keeps the pointer for as long as vt_ lives.
  VTermScreenCallbacks callbacks_{};
};

// Every touched cell of the model as the terminal shows it: glyph,
// background, and for non-blanks foreground and blink.
::testing::AssertionResult ShowsModel(const Terminal& terminal, const Screen& screen) {
  int bad = 0;
  std::string report;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    for (int column = 1; column <= console::kScreenColumns; ++column) {
      // The renderer leaves untouched cells as the terminal had them, so the model says nothing
      // about what they should show.
      if (!screen.touched(row, column)) continue;
      const console::Cell cell = screen.At(row, column);
      // The low four bits are the foreground, bits 4 to 6 the background and bit 7 the blink: 0x9C
      // is light red (12) on blue (1), blinking.
      const int foreground = cell.attribute & 15;
      const int background = (cell.attribute >> 4) & 7;
      // Code 0 shows as a blank too. The renderer may draw a blank with any foreground and blink,
      // so comparing those would fail on correct output.
      const bool blank = cell.character == ' ' || cell.character == 0;
      const bool ok = terminal.Glyph(row, column) == Cp437Glyph(cell.character) &&
                      terminal.Background(row, column) == background &&
                      (blank || (terminal.Foreground(row, column) == foreground &&
                                 terminal.Blinks(row, column) == ((cell.attribute & 0x80) != 0)));
      // The count goes up for each differing cell, but only the first five are described, so a
      // wholly wrong screen does not flood the log.
      if (!ok && bad++ < 5) {
        report += "\n  cell " + std::to_string(row) + "," + std::to_string(column) +
                  ": model code " + std::to_string(cell.character) + " attr " +
                  std::to_string(cell.attribute) + ", terminal U+" +
                  std::to_string(terminal.Glyph(row, column)) + " fg " +
                  std::to_string(terminal.Foreground(row, column)) + " bg " +
                  std::to_string(terminal.Background(row, column)) + " blink " +
                  std::to_string(terminal.Blinks(row, column));
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " cells differ:" << report;
}

// Control bytes other than ESC, BS, CR and LF, outside escape sequences.
bool HasStrayControl(std::string_view bytes) {
  for (char c : bytes) {
    // Without the cast the bytes of UTF-8 glyphs, 0x80 and above, would be negative where char is
    // signed and would count as control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 && b != 0x1B && b != '\b' && b != '\r' && b != '\n') return true;
    if (b == 0x7F) return true;
  }
  return false;
}

// The defaults are a UTF-8 terminal that is not the Linux console, so a test names only what it
// departs from.
TerminalTraits Traits(ColourMode colours, bool linux_console = false, bool utf8 = true) {
  TerminalTraits traits;
  traits.colours = colours;
  traits.linux_console = linux_console;
  traits.utf8 = utf8;
  return traits;
}

// The end as the backend makes it: the last frame, then the undos of the
// modes, the latest first.
void Release(Renderer& renderer, const TerminalTraits& traits, const Screen& screen,
             std::string& out) {
  // RenderRelease goes first: it may move the cursor, and it already records pen, shape and
  // visibility as the undos will leave them. The undos must therefore follow before anything else
  // is rendered.
  renderer.RenderRelease(screen, out);
  const ModeUndos undos = ModeUndoBytes(traits);
  out += undos.shape;
  out += undos.visibility;
  out += undos.colours;
}

// Every foreground on every background, blinking ones too, with text in
// between plain white on black.
void PaintColours(Screen& screen) {
  screen.SetColour(7, 0);
  screen.ClearScreen();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 32; ++foreground) {
      // Two rows for each background, the lower one for foregrounds 16 to 31, which are 0 to 15
      // blinking, and five columns for each foreground. Foreground 20 on background 3 lands on row
      // 1 + 6 + 1 = 8, column 1 + 4 * 5 = 21. The longest text, such as Ab31, has four characters,
      // so at least one plain cell parts the colours.
      screen.Locate(1 + background * 2 + foreground / 16, 1 + (foreground % 16) * 5);
      screen.SetColour(foreground, background);
      screen.PrintText("Ab" + std::to_string(foreground), false);
    }
  }
  // Row 20 lies below the 16 rows of the table. The spaces around the words are blanks with a
  // background of their own, which have to be painted too.
  screen.SetColour(15, 1);
  screen.Locate(20, 4);
  screen.PrintText("  white on blue  ", false);
  screen.SetColour(7, 0);
}

Screen Painted(void (*paint)(Screen&)) {
  Screen screen;
  paint(screen);
  return screen;
}

class ColourModeTest : public ::testing::TestWithParam<TerminalTraits> {};

TEST_P(ColourModeTest, PaintsEveryColourAndRepaintsNothingUnchanged) {
  Screen screen = Painted(PaintColours);
  // No Resize is needed here: a renderer starts out with the grid's own size.
  Renderer renderer(GetParam());
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_FALSE(HasStrayControl(out));

  std::string again;
  // The second frame of an unchanged model must be empty. Any byte here would mean that the
  // renderer's record of the terminal differs from what it has just sent.
  renderer.Render(screen, again);
  EXPECT_EQ(again, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ColourModeTest,
                         ::testing::Values(Traits(ColourMode::kAnsi16), Traits(ColourMode::k256),
                                           Traits(ColourMode::kTrueColour),
                                           Traits(ColourMode::kAnsi16, /*linux_console=*/true)),
                         [](const ::testing::TestParamInfo<TerminalTraits>& info) {
                           // Asked first, because the Linux console case has the colour mode
                           // kAnsi16 too. By the mode alone two cases would be called Ansi16, and
                           // GoogleTest refuses duplicate names.
                           if (info.param.linux_console) return std::string("LinuxConsole");
                           switch (info.param.colours) {
                             case ColourMode::kAnsi16:
                               return std::string("Ansi16");
                             case ColourMode::k256:
                               return std::string("Colours256");
                             case ColourMode::kTrueColour:
                               break;
                           }
                           return std::string("TrueColour");
                         });

// The title screen, a finished cycle below it and the title painted anew, on
// a terminal of the grid's size and on a larger one: the grid as the model
// says, and beyond it nothing but blanks.
TEST_P(ColourModeTest, TitleScreenOverAFinishedCycle) {
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{30, 100}}) {
    Screen& screen = console::TheScreen();
    // The title screen and the console functions draw on this shared screen, so it starts afresh
    // for each size and each colour mode; otherwise an earlier run's cells would count as touched.
    screen = Screen();
    Renderer renderer(GetParam());
    renderer.Resize(rows, columns);
    Terminal terminal(rows, columns);
    // Fills every cell with '#', so a cell the renderer wrongly leaves alone shows up. The last
    // one ends in the final column without a wrap, so nothing scrolls.
    terminal.Feed(std::string(static_cast<std::size_t>(rows * columns), '#'));
    std::string out;
    calculator::PaintTitleScreen();
    renderer.Render(screen, out);
    console::Locate(22, 1);
    for (const char* line : {"R1 = 1", "R2 = 1", "C1 = 1", "Output frequency will be 480 Hz."}) {
      console::PrintText(line, console::kLineEnd);
    }
    renderer.Render(screen, out);
    calculator::PaintTitleScreen();
    renderer.Render(screen, out);
    // The three frames were gathered in one string and are fed together. They are judged by their
    // final picture, with what the later frames leave out resting on the earlier ones.
    terminal.Feed(out);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << rows << "x" << columns;
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        // ShowsModel has checked the grid itself. At 25 x 80 nothing is left to look at, at 30 x
        // 100 the 1000 cells to its right and below it.
        if (row <= 25 && column <= 80) continue;
        ASSERT_EQ(terminal.Glyph(row, column), U' ') << row << "," << column;
        ASSERT_EQ(terminal.Background(row, column), 0) << row << "," << column;
      }
    }
  }
}

TEST(RendererTest, SgrNumbersOfEachMode) {
  struct Case {
    TerminalTraits traits;
    std::uint8_t attribute;
    std::string sgr;
  };
  // The expected sequences start with 0 since the pen is not known before the first SGR. In the
  // ANSI modes the colour bits are swapped: in 0x1E the foreground 14 becomes 93 and the
  // background 1 becomes 44. The 256-colour numbers are those of k256.
  const Case cases[] = {
      {Traits(ColourMode::kAnsi16), 0x07, "\x1b[0;37;40m"},
      {Traits(ColourMode::kAnsi16), 0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {Traits(ColourMode::kAnsi16), 0x08, "\x1b[0;90;40m"},    // dark grey
      {Traits(ColourMode::kAnsi16), 0x64, "\x1b[0;31;43m"},    // red on brown
      {Traits(ColourMode::kAnsi16), 0x9C, "\x1b[0;91;44;5m"},  // blinking light red on blue
      {Traits(ColourMode::kAnsi16, true), 0x1E, "\x1b[0;93;44m"},
      {Traits(ColourMode::kAnsi16, true), 0x71, "\x1b[0;34;47m"},
      {Traits(ColourMode::k256), 0x1E, "\x1b[0;38;5;227;48;5;19m"},
      {Traits(ColourMode::k256), 0x06, "\x1b[0;38;5;130;48;5;16m"},  // brown
      {Traits(ColourMode::k256), 0x87, "\x1b[0;38;5;248;48;5;16;5m"},
      {Traits(ColourMode::kTrueColour), 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {Traits(ColourMode::kTrueColour), 0x46, "\x1b[0;38;2;170;85;0;48;2;170;0;0m"},
  };
  for (const Case& c : cases) {
    Screen screen;
    // Turns the attribute byte back into SetColour's numbers, where blinking is a foreground 16
    // higher: 0x9C gives 12 + 16 = 28 on 1.
    screen.SetColour((c.attribute & 15) + ((c.attribute & 0x80) ? 16 : 0), (c.attribute >> 4) & 7);
    screen.Locate(1, 1);
    screen.PrintText("A", false);
    Renderer renderer(c.traits);
    std::string out;
    renderer.Render(screen, out);
    // Searching for the sequence and the glyph as one string also proves that nothing comes
    // between them. Other bytes, such as a cursor move, may come before.
    EXPECT_NE(out.find(c.sgr + "A"), std::string::npos)
        << "attribute " << int{c.attribute} << " gave " << out.substr(0, 60);
  }
}

TEST(RendererTest, EveryCodeShowsItsGlyph) {
  Screen screen;
  for (int code = 0; code < 256; ++code) {
    // 64 codes to a row, on four rows. Code 130 lands on row 1 + 2 = 3, column 1 + 2 = 3, and code
    // 1 on row 1, column 2, which is where the checks below look.
    screen.PutCell(1 + code / 64, 1 + code % 64, static_cast<std::uint8_t>(code));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_FALSE(HasStrayControl(out));
  EXPECT_EQ(terminal.Glyph(1, 2), U'\u263A');
  EXPECT_EQ(terminal.Glyph(3, 3), U'\u00E9');  // code 130
  EXPECT_EQ(terminal.Glyph(1, 1), U' ');
}

TEST(RendererTest, WithoutUtf8OnlyAsciiReachesTheTerminal) {
  Screen screen;
  // The three codes in the middle have CP437 glyphs outside ASCII, so without UTF-8 a question
  // mark has to stand for each. The letters at the ends show that plain ASCII passes unchanged and
  // that the columns stay in step.
  const std::string_view codes = "a\x01\x7f\x82z";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    screen.PutCell(1, 1 + static_cast<int>(i), static_cast<std::uint8_t>(codes[i]));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16, false, /*utf8=*/false));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.RowText(1, 5), "a???z");
  for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(RendererTest, CellsNeverTouchedKeepWhatTheTerminalHad) {
  Terminal terminal(25, 80);
  // Stands for output from before the program started. The renderer is not told of it.
  terminal.Feed("\x1b[3;1Hshell prompt $ ls");
  Screen screen;
  // There is no ClearScreen here: clearing would touch the whole grid, and the prompt on row 3
  // would rightly be painted over.
  screen.Locate(10, 5);
  screen.PrintText("hello", false);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.RowText(3, 18), "shell prompt $ ls ");
  EXPECT_EQ(terminal.RowText(10, 10), "    hello ");
}

TEST(RendererTest, IncrementalChangesSendOnlyWhatChanged) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kTrueColour));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);

  screen.SetColour(14, 1);
  screen.Locate(5, 10);
  screen.PrintText("changed", false);
  screen.SetColour(2, 0);
  screen.Locate(25, 70);
  screen.PrintText("bottom-edge", false);  // wraps at row 25, scrolling the window
  screen.SetColour(31, 0);
  screen.Locate(22, 1);
  screen.PrintText("blinking white", false);
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));

  // One changed cell: the cursor already stands there (the output
  // position), so the pen and the glyph are all.
  screen.SetColour(31, 0);
  // The last text filled columns 1 to 14 of this row, so column 15 is where the previous frame
  // left the cursor.
  screen.Locate(22, 15);
  screen.PrintText("!", false);
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  // No reset and no background: the pen is known and already on black, so the sequence names the
  // foreground and the blink alone.
  EXPECT_EQ(out, "\x1b[38;2;255;255;255;5m!");
}

// After column 80 an 80-column terminal waits to wrap while a wider one
// stands on column 81; moves from there must suit both.
TEST(RendererTest, FullRowsOnNarrowAndWideTerminals) {
  for (int columns : {80, 100}) {
    Screen screen;
    screen.SetColour(7, 0);
    screen.ClearScreen();
    for (int row = 1; row <= 3; ++row) {
      std::string text;
      // The letters shift by one from row to row, so a row drawn one place off, or on a
      // neighbouring row, cannot pass for the right one.
      for (int i = 0; i < 80; ++i) text += static_cast<char>('a' + (i + row) % 26);
      screen.PrintText(text, false);
    }
    screen.Locate(25, 1);
    // The '+' fills the last cell of the grid. On a 25-row terminal a wrap after it would scroll
    // the picture up, and ShowsModel would find the rows displaced.
    screen.PrintText(std::string(79, '-') + "+", false);
    Renderer renderer(Traits(ColourMode::kAnsi16));
    renderer.Resize(25, columns);
    Terminal terminal(25, columns);
    std::string out;
    renderer.Render(screen, out);
    terminal.Feed(out);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << columns;

    // Changes at both edges and next to them, so that painting has to go on from just past column
    // 80, to another cell of the same row or to the start of the next.
    screen.PutCell(1, 80, 'X');
    screen.PutCell(2, 1, 'Y');
    screen.PutCell(2, 80, 'Z');
    screen.PutCell(1, 79, 'W');
    screen.PutCell(3, 2, 'V');
    // Column 81 is the model's place after a full row. The cursor has to be shown on column 80 at
    // either width, also where the terminal does have a column 81.
    screen.MoveTo(3, 81);
    screen.SetCursorShape(CursorShape::kLine);
    out.clear();
    renderer.Render(screen, out);
    terminal.Feed(out);
    EXPECT_TRUE(ShowsModel(terminal, screen)) << columns;
    EXPECT_EQ(terminal.Cursor(), std::make_pair(3, 80)) << columns;
  }
}

// The exact bytes are compared, because an echo of typed input should cost no cursor move and no
// colour change.
TEST(RendererTest, TypedCharacterAtTheLineEndIsOneByte) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.Locate(22, 1);
  screen.PrintText("R1 = 12", false);
  screen.SetCursorShape(CursorShape::kLine);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  // The text fills columns 1 to 7, so the first frame leaves the cursor on column 8. Writing the 3
  // there takes it to column 9, where the model wants it, and nothing more is due.
  screen.PutCell(22, 8, '3');
  screen.MoveTo(22, 9);
  std::string typed;
  renderer.Render(screen, typed);
  EXPECT_EQ(typed, "3");
  // Back over it: one backspace, then the blank.
  screen.PutCell(22, 8, ' ');
  screen.MoveTo(22, 8);
  std::string erased;
  renderer.Render(screen, erased);
  // The first backspace goes from column 9 to 8, the space blanks the 3 and moves on to 9, and the
  // second backspace returns to 8, the model's place.
  EXPECT_EQ(erased, "\b \b");
  terminal.Feed(out + typed + erased);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_EQ(terminal.Cursor(), std::make_pair(22, 8));
}

TEST(RendererTest, ColouredClearOnALargerTerminalLeavesNothingStale) {
  Terminal terminal(30, 100);
  for (int row = 1; row <= 30; ++row) {
    // Each row is addressed anew and filled to its last column, so every cell, inside the grid and
    // beyond it, holds an x that must vanish.
    terminal.Feed("\x1b[" + std::to_string(row) + "H" + std::string(100, 'x'));
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  renderer.Resize(30, 100);
  Screen screen;
  screen.SetColour(15, 1);
  screen.ClearScreen();
  screen.Locate(3, 4);
  screen.PrintText("title", false);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      if (row <= 25 && column <= 80) continue;
      ASSERT_EQ(terminal.Glyph(row, column), U' ') << row << "," << column;
      // The area beyond the grid takes the background of the model's clear, here blue, so the
      // screen has no border in another colour.
      ASSERT_EQ(terminal.Background(row, column), 1) << row << "," << column;
    }
  }

  // Back to black: the surround follows the new clear.
  screen.SetColour(7, 0);
  screen.ClearScreen();
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  // One sample below the grid and one to its right, as the two parts of the surround could be
  // missed separately.
  EXPECT_EQ(terminal.Background(28, 90), 0);
  EXPECT_EQ(terminal.Background(10, 95), 0);
}

// The first frame leaves a screen full of colours, so the second has to change the whole grid. The
// bytes are not fed to a terminal, as only the way chosen and its length matter.
TEST(RendererTest, ClearIsUsedWhenShorterThanBlanking) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  std::string out;
  renderer.Render(screen, out);
  screen.SetColour(7, 1);
  screen.ClearScreen();
  out.clear();
  renderer.Render(screen, out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  // The grid has 2000 cells, so a limit of 30 bytes can be kept only by erasing and not by writing
  // blanks.
  EXPECT_LT(out.size(), 30u);
}

TEST(RendererTest, ScrollingUsesTheScrollRegionAndKeepsRow25) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  screen.Locate(25, 1);
  screen.SetColour(14, 0);
  screen.PrintText("key labels row", false);
  screen.SetColour(7, 0);
  screen.Locate(1, 1);
  for (int line = 1; line <= 24; ++line) {
    // Each line has its own number and length, so a row that stays behind in a scroll differs from
    // the model.
    screen.PrintText("line " + std::to_string(line) + std::string(line * 2, '='), true);
  }
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  ASSERT_TRUE(ShowsModel(terminal, screen));

  // Three lines between two frames must be caught up by one frame, within the same limit of bytes
  // as a single line.
  for (int lines : {1, 3}) {
    for (int i = 0; i < lines; ++i) screen.PrintText("more", true);
    out.clear();
    renderer.Render(screen, out);
    terminal.Feed(out);
    EXPECT_TRUE(ShowsModel(terminal, screen));
    // CSI 1;24 r limits scrolling to rows 1 to 24, so the labels on row 25 stay without being sent
    // again.
    EXPECT_NE(out.find("\x1b[1;24r"), std::string::npos);
    EXPECT_LT(out.size(), 40u) << lines;
  }
  EXPECT_EQ(terminal.RowText(25, 14), "key labels row");
  // The region is reset: a line feed at the bottom scrolls the whole terminal.
  terminal.Feed("\x1b[25H\n");
  // A line feed on the bottom row moves the labels up to row 24. Had the region still ended at row
  // 24, a line feed below it would have scrolled nothing, and they would still be on row 25.
  EXPECT_EQ(terminal.RowText(24, 14), "key labels row");
}

TEST(RendererTest, SmallTerminalShowsTheNoticeThenTheGridWhenLargeEnough) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  // Too small both ways, so GridFits is false and Render draws the notice.
  renderer.Resize(20, 60);
  Terminal terminal(20, 60);
  terminal.Feed("old content");
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  // The notice has 42 characters; the two blanks after it show that nothing follows it on the row.
  EXPECT_EQ(terminal.RowText(1, 44), "Please make the terminal at least 80 x 25.  ");
  EXPECT_EQ(terminal.RowText(2, 10), std::string(10, ' '));
  EXPECT_FALSE(terminal.cursor_visible);
  out.clear();
  renderer.Render(screen, out);
  // The notice is sent once: repeated frames at the same size add nothing.
  EXPECT_EQ(out, "");

  // The renderer learns the size only through Resize, so it and the emulator are changed together.
  // The model has not changed since, so the grid must be drawn in full because of the new size
  // alone.
  renderer.Resize(25, 80);
  terminal.Resize(25, 80);
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(ShowsModel(terminal, screen));
  EXPECT_EQ(terminal.RowText(1, 44).find("Please"), std::string::npos);
}

TEST(RendererTest, CursorShapePositionAndVisibility) {
  Screen screen;
  screen.SetColour(7, 0);
  screen.ClearScreen();
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  // The screen's cursor shape has not been set yet, and such a cursor is not shown.
  EXPECT_FALSE(terminal.cursor_visible);

  screen.Locate(22, 6);
  screen.SetCursorShape(CursorShape::kLine);
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.cursor_visible);
  EXPECT_EQ(terminal.cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(terminal.Cursor(), std::make_pair(22, 6));

  screen.SetCursorShape(CursorShape::kHalfBlock);
  screen.Locate(10, 80);
  // After the x the model stands on column 81. The cursor must be shown on the x itself, neither
  // past the edge nor on the next row.
  screen.PrintText("x", false);  // column 81: shown on column 80
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(terminal.Cursor(), std::make_pair(10, 80));
  EXPECT_TRUE(ShowsModel(terminal, screen));

  // The same shape again is not sent again.
  screen.Locate(11, 3);
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_EQ(out.find(" q"), std::string::npos);

  screen.SetCursorShape(CursorShape::kHidden);
  // Hiding is a shape in the model but a visibility mode on the terminal, so the check here is on
  // visibility.
  out.clear();
  renderer.Render(screen, out);
  terminal.Feed(out);
  EXPECT_FALSE(terminal.cursor_visible);

  out.clear();
  // Starts from a hidden cursor, so the release has to show it again, give up the shape and leave
  // it at the model's place, all in the same bytes.
  Release(renderer, Traits(ColourMode::kAnsi16), screen, out);
  terminal.Feed(out);
  EXPECT_TRUE(terminal.cursor_visible);
  EXPECT_EQ(terminal.cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_EQ(terminal.Cursor(), std::make_pair(11, 3));
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
}

TEST(RendererTest, LinuxConsoleCursorShapes) {
  Screen screen;
  screen.SetCursorShape(CursorShape::kHalfBlock);
  // The same traits go to the renderer and to Release, since the undo bytes are chosen from the
  // traits and must match the sequences the renderer sent.
  const TerminalTraits traits = Traits(ColourMode::kAnsi16, /*linux_console=*/true);
  Renderer renderer(traits);
  std::string out;
  renderer.Render(screen, out);
  EXPECT_NE(out.find("\x1b[?4c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  out.clear();
  Release(renderer, traits, screen, out);
  EXPECT_NE(out.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

TEST(RendererTest, RawTextIsGlyphsAndStaysOnTheScreen) {
  Screen screen = Painted(PaintColours);
  // Sets where the report begins: raw text is written at the terminal's cursor, which the frame
  // leaves at the model's place.
  screen.Locate(23, 1);
  Renderer renderer(Traits(ColourMode::kAnsi16));
  Terminal terminal(25, 80);
  std::string out;
  renderer.Render(screen, out);
  terminal.Feed(out);
  std::string raw;
  // The control codes 0x01, 0x1B and 0x07 must come out as their CP437 glyphs. Sent as they are,
  // ESC [2J would clear the screen and wipe out the picture around the report.
  renderer.RenderRaw("Overflow in 40\x01\x1b[2J\x07", raw);
  renderer.RenderRawLineEnd(raw);
  // Columns 1 to 80 of row 24 take 80 dashes. The next one finds the column at 81, so a line end
  // is sent first and the last five go on row 25, which the checks below confirm.
  renderer.RenderRaw(std::string(85, '-'), raw);  // wraps at the grid's width
  EXPECT_FALSE(HasStrayControl(raw));
  EXPECT_EQ(raw.find("\x1b[2J"), std::string::npos);
  terminal.Feed(raw);
  EXPECT_EQ(terminal.RowText(23, 20), "Overflow in 40##[2J#");  // # for the glyphs
  EXPECT_EQ(terminal.Glyph(23, 15), U'\u263A');
  EXPECT_EQ(terminal.RowText(24, 80), std::string(80, '-'));
  EXPECT_EQ(terminal.RowText(25, 6), "----- ");

  // The report is the last word: the model paints nothing over it, and the
  // cursor is shown where the report left it.
  std::string after;
  // Changes the model after the report, so an empty frame shows that Render is really held back
  // and does not merely lack anything to send.
  screen.PrintText("more", true);
  renderer.Render(screen, after);
  EXPECT_EQ(after, "");
  renderer.RenderRelease(screen, after);
  // RenderRelease sends a cursor move only while no raw text has been written, so the cursor stays
  // behind the report.
  EXPECT_EQ(after, "");
}

TEST(RendererTest, InvalidateRepaintsEverything) {
  Screen screen = Painted(PaintColours);
  Renderer renderer(Traits(ColourMode::k256));
  std::string out;
  renderer.Render(screen, out);
  // The first frame is never fed to this terminal, which holds other text and a red pen instead.
  // Whatever the renderer still took for known after Invalidate would be missing or wrong here.
  Terminal terminal(25, 80);
  terminal.Feed("\x1b[5;5Hsomething else wrote here\x1b[31m");
  renderer.Invalidate();
  std::string repaint;
  renderer.Render(screen, repaint);
  terminal.Feed(repaint);
  EXPECT_TRUE(ShowsModel(terminal, screen));
}

// Saves the variables that the traits are read from and puts them back, so these tests leave the
// process environment as they found it.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied, because the pointer from getenv may become invalid once the variable
      // is set again. None records that it was unset, which differs from empty.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // saved_ was filled in the order of kNames, so the same index pairs a name with its old value.
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"TERM", "COLORTERM", "LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, TraitsFromTermColortermAndLocale) {
  // A null pointer means that the variable is unset for the case.
  struct Case {
    const char* term;
    const char* colorterm;
    const char* lang;
    ColourMode colours;
    bool linux_console;
    bool utf8;
  };
  // The Linux console stays at 16 colours even when COLORTERM promises more. With the other names
  // COLORTERM raises the mode, as with tmux-256color, which by its name alone would be a
  // 256-colour terminal.
  const Case cases[] = {
      {"xterm", nullptr, "C.UTF-8", ColourMode::kAnsi16, false, true},
      {"xterm-256color", nullptr, "C.UTF-8", ColourMode::k256, false, true},
      {"tmux-256color", "truecolor", "C.UTF-8", ColourMode::kTrueColour, false, true},
      {"xterm-kitty", "24bit", "C.UTF-8", ColourMode::kTrueColour, false, true},
      {"linux", nullptr, "C", ColourMode::kAnsi16, true, false},
      {"linux", "truecolor", "C.UTF-8", ColourMode::kAnsi16, true, true},
      {"screen", nullptr, nullptr, ColourMode::kAnsi16, false, false},
      // Not installed here, but named as UTF-8.
      {"xterm", nullptr, "xx_YY.UTF-8", ColourMode::kAnsi16, false, true},
  };
  // With a null locale setlocale only asks. The answer is copied, since its buffer may be
  // overwritten by later calls.
  const std::string global_before = setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    Set("TERM", c.term ? std::optional<std::string>(c.term) : std::nullopt);
    Set("COLORTERM", c.colorterm ? std::optional<std::string>(c.colorterm) : std::nullopt);
    // LC_ALL and LC_CTYPE take precedence over LANG, so both are unset to let the case's LANG
    // decide.
    Set("LC_ALL", std::nullopt);
    Set("LC_CTYPE", std::nullopt);
    Set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    const TerminalTraits traits = TraitsFromEnvironment();
    EXPECT_EQ(traits.colours, c.colours) << c.term;
    EXPECT_EQ(traits.linux_console, c.linux_console) << c.term;
    EXPECT_EQ(traits.utf8, c.utf8) << c.term << " " << (c.lang ? c.lang : "");
  }
  // Finding the traits must leave the process's own locale alone, or character handling elsewhere
  // in the program would change.
  EXPECT_EQ(setlocale(LC_CTYPE, nullptr), global_before);
}

}  // namespace
}  // namespace terminal
