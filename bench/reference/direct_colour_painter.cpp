// The title screen and the first prompt in 24-bit colour, written by hand as
// a practised user would without a library: the screen cleared, each line
// placed once, a colour sequence only where the colour changes, everything in
// one write. Waits for a key, ends. The cells come from the program's own
// painting code.

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "vt/cp437.h"
#include "vt/utf8.h"
#include "../painted_title.h"

namespace {

constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void AppendColour(int selector, std::uint32_t rgb, std::string& out) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;2;%u;%u;%um", selector, (rgb >> 16) & 0xFF,
                (rgb >> 8) & 0xFF, rgb & 0xFF);
  out += text;
}

}  // namespace

int main() {
  bench::PaintedTitle title;
  const console::Screen& screen = title.screen();

  termios saved;
  tcgetattr(0, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSAFLUSH, &raw);

  std::string out = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
  int foreground = -1;
  int background = -1;
  char place[32];
  for (int row = 1; row <= console::kScreenRows; ++row) {
    std::snprintf(place, sizeof place, "\x1b[%dH", row);
    out += place;
    for (int column = 1; column <= console::kScreenColumns; ++column) {
      const console::Cell& cell = screen.At(row, column);
      const bool blank = cell.character == ' ' || cell.character == 0;
      if (!blank && (cell.attribute & 15) != foreground) {
        foreground = cell.attribute & 15;
        AppendColour(38, kVga[foreground], out);
      }
      if (((cell.attribute >> 4) & 7) != background) {
        background = (cell.attribute >> 4) & 7;
        AppendColour(48, kVga[background], out);
      }
      vt::AppendUtf8(vt::Cp437Glyph(cell.character), out);
    }
  }
  std::snprintf(place, sizeof place, "\x1b[%d;%dH\x1b[?25h", screen.row(), screen.column());
  out += place;
  if (write(1, out.data(), out.size()) < 0) return 1;

  char key;
  if (read(0, &key, 1) < 0) return 1;
  const char restore[] = "\x1b[m\x1b[?1049l";
  if (write(1, restore, sizeof restore - 1) < 0) return 1;
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
