#ifndef ASTAVOLTRIX_TERMINAL_TERMINFO_TRAITS_H_
#define ASTAVOLTRIX_TERMINAL_TERMINFO_TRAITS_H_

#include <string_view>

#include "vt/terminal_traits.h"

namespace terminal {

// The traits of the terminal TERM names, from its terminfo entry: cursor
// addressing, the erases, REP, the colours, background colour erase. A TERM
// with no entry here (or none at all) is taken for an ANSI terminal of 16
// colours with the erases and without REP, as most terminals are; the
// terminal's own TERM=dumb has no cursor addressing. COLORTERM=truecolor or
// 24bit adds 24-bit colour, TERM=linux the console's own sequences, and the
// locale says whether the terminal takes UTF-8. An entry without colours, or
// NO_COLOR set to anything but empty, gives no colour at all.
// Read once, by the backend at start; everything else is given the traits.
vt::TerminalTraits TraitsFromEnvironment();

// The same for a TERM, COLORTERM and NO_COLOR given here; the locale still
// from the environment.
vt::TerminalTraits TraitsFor(std::string_view term, std::string_view colorterm,
                             bool no_colour = false);

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINFO_TRAITS_H_
