#ifndef ASTAVOLTRIX_VT_TERMINAL_TRAITS_H_
#define ASTAVOLTRIX_VT_TERMINAL_TRAITS_H_

#include <string_view>

namespace vt {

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
  bool insert_lines = true;   // IL
  bool repeat = false;        // REP: the last glyph again, n times
  // Without colours: bold for a bright foreground, reverse video for a
  // background that is not black, each as far as the terminal has it.
  bool bold = true;
  bool reverse = true;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_TERMINAL_TRAITS_H_
