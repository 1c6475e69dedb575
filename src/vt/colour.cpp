#include "vt/colour.h"

namespace vt {
namespace {

struct Rgb {
  int red, green, blue;
};

// The standard VGA text palette, by PC colour number.
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// ANSI colour numbers have red in bit 0 and blue in bit 2, the PC the other
// way round.
int AnsiNumber(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// The entry of the 256-colour table nearest to a colour, from the 6 x 6 x 6
// cube and the grey ramp only: entries 0-15 follow the user's theme, so
// their colours are not known.
int Nearest256(const Rgb& colour) {
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  auto distance = [&](int r, int g, int b) {
    return (r - colour.red) * (r - colour.red) + (g - colour.green) * (g - colour.green) +
           (b - colour.blue) * (b - colour.blue);
  };
  int best = 16;
  int best_distance = distance(0, 0, 0);
  for (int i = 16; i < 256; ++i) {
    int d;
    if (i < 232) {
      const int n = i - 16;
      d = distance(kLevels[n / 36], kLevels[n / 6 % 6], kLevels[n % 6]);
    } else {
      const int grey = 8 + 10 * (i - 232);
      d = distance(grey, grey, grey);
    }
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

std::string ColourParameter(ColourMode mode, int pc, bool foreground) {
  switch (mode) {
    case ColourMode::kTrueColour: {
      const Rgb& c = kPalette[pc];
      return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(c.red) + ';' +
             std::to_string(c.green) + ';' + std::to_string(c.blue);
    }
    case ColourMode::k256:
      return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(Nearest256(kPalette[pc]));
    case ColourMode::kAnsi16:
    case ColourMode::kNone:
      break;
  }
  // Backgrounds are 0-7 only, so 40-47 serve every terminal; bright
  // foregrounds use 90-97, which the Linux console knows too.
  if (!foreground) return std::to_string(40 + AnsiNumber(pc));
  return std::to_string((pc & 8 ? 90 : 30) + AnsiNumber(pc & 7));
}

std::string PenParameter(const TerminalTraits& traits, int pc, bool foreground) {
  if (traits.colours != ColourMode::kNone) return ColourParameter(traits.colours, pc, foreground);
  // The off forms where the terminal lacks the attribute: it ignores them.
  if (foreground) return traits.bold && (pc & 8) ? "1" : "22";
  return traits.reverse && pc != 0 ? "7" : "27";
}

}  // namespace vt
