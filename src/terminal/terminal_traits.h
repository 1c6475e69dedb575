#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_

namespace terminal {

enum class ColourMode { kAnsi16, k256, kTrueColour };

// What the renderer may send, found once at start from the environment.
struct TerminalTraits {
  ColourMode colours = ColourMode::kAnsi16;
  bool linux_console = false;  // bright foregrounds SGR 90-97, backgrounds 40-47 only
  bool utf8 = true;            // glyphs outside ASCII as UTF-8, else "?"
};
// COLORTERM=truecolor/24bit, TERM=*256color*, TERM=linux, and the locale.
// Read once, by the backend at start; everything else is given the traits.
TerminalTraits TraitsFromEnvironment();

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_TRAITS_H_
