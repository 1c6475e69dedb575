#ifndef ASTAVOLTRIX_VT_COLOUR_H_
#define ASTAVOLTRIX_VT_COLOUR_H_

#include <string>

#include "vt/terminal_traits.h"

namespace vt {

// The SGR parameter that selects PC colour pc (0-15 foreground, 0-7
// background) in the terminal's colour mode: the VGA colour itself, its
// nearest 256-colour entry, or the ANSI number.
//   ColourParameter(ColourMode::kAnsi16, 12, true) == "91" (bright red)
//   ColourParameter(ColourMode::k256, 1, false) == "48;5;19"
std::string ColourParameter(ColourMode mode, int pc, bool foreground);

// The SGR parameter that gives the pen PC colour pc on this terminal: the
// colour itself, or without colours what stands for it: bold for a bright
// foreground (8-15), reverse video for a background other than black, each
// where the terminal has it.
//   PenParameter(no colour, 15, true) == "1", PenParameter(no colour, 1, false) == "7"
std::string PenParameter(const TerminalTraits& traits, int pc, bool foreground);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_COLOUR_H_
