#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_TERMINAL_COLOUR_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_TERMINAL_COLOUR_H_

#include <array>
#include <cstdint>
#include <ostream>

namespace e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
void PrintTo(const Rgb& rgb, std::ostream* os);  // "#AA5500"

// The PC text colours by their attribute number (bit 0 blue, bit 1 green,
// bit 2 red, bit 3 intensity); 6 is brown, not dark yellow.
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI numbers red as bit 0 and blue as bit 2, the PC the other way round:
// AnsiToVga(1) == 4 (red), AnsiToVga(3) == 6 (brown), AnsiToVga(12) == 9.
constexpr int AnsiToVga(int ansi) {
  return (ansi & 0b1010) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
}

// The VGA colour number of exactly this colour, or -1.
int VgaIndex(Rgb rgb);
// The VGA colour nearest to it (squared distance), for terminals that can
// show only approximations (the 256-colour cube).
int NearestVga(Rgb rgb);

// A cell's colour as the program set it and as the terminal shows it.
struct Colour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = -1;  // palette number (SGR 30-37, 90-97, 38;5;n), for kIndexed
  Rgb rgb;         // what is shown; the default colours are libvterm's own
                   // (#F0F0F0 on #000000), so no reliance on them goes unseen
  // The VGA colour number shown, or -1.
  int Vga() const { return VgaIndex(rgb); }
};

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_TERMINAL_COLOUR_H_
