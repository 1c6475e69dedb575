#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_

#include <string_view>

namespace terminal {

// kNone: no colour sequences at all, by the user's wish (NO_COLOR) or for
// want of colours: the pen's attributes stand in for what colour marks.
enum class ColourMode { kAnsi16, k256, kTrueColour, kNone };

// What the renderer may send, found once at start from the terminal's
// description and the environment. The renderer writes the ANSI forms of
// the sequences it uses; the traits say which of them this terminal has.
struct TerminalTraits {
  ColourMode colours = ColourMode::kAnsi16;
  bool linux_console = false;  // bright foregrounds SGR 90-97, backgrounds 40-47 only
  bool utf8 = true;            // glyphs outside ASCII as UTF-8, else "?"
  // Without it there is no screen to draw: the program does not start.
  bool cursor_addressing = true;
  bool erase_characters = true;  // ECH
  bool erase_line = true;        // EL
  // Erases (ECH, EL, ED, and the lines a delete brings in) take the current
  // background; without it they take the terminal's own, so only glyphs
  // written over them make a coloured blank.
  bool background_erase = true;
  bool scroll_region = true;  // a scroll region and delete-line
  bool repeat = false;        // REP: the last glyph again, n times
  // Without colours: bold for a bright foreground, reverse video for a
  // background that is not black, each as far as the terminal has it.
  bool bold = true;
  bool reverse = true;
};

// The traits of the terminal TERM names, from its terminfo entry: cursor
// addressing, the erases, REP, the colours, background colour erase. A TERM
// with no entry here (or none at all) is taken for an ANSI terminal of 16
// colours with the erases and without REP, as most terminals are; the
// terminal's own TERM=dumb has no cursor addressing. COLORTERM=truecolor or
// 24bit adds 24-bit colour, TERM=linux the console's own sequences, and the
// locale says whether the terminal takes UTF-8. An entry without colours, or
// NO_COLOR set to anything but empty, gives no colour at all.
// Read once, by the backend at start; everything else is given the traits.
TerminalTraits TraitsFromEnvironment();

// The same for a TERM, COLORTERM and NO_COLOR given here; the locale still
// from the environment.
TerminalTraits TraitsFor(std::string_view term, std::string_view colorterm, bool no_colour = false);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_
