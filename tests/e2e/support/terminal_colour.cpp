/*
 * Prints colours as hex text and maps them to palette numbers, either by exact match or by
 * smallest squared RGB distance.
 */
#include "terminal_colour.h"

#include <cstdio>

namespace e2e {

void PrintTo(const Rgb& rgb, std::ostream* os) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  *os << text;
}

int VgaIndex(Rgb rgb) {
  for (int i = 0; i < 16; ++i) {
    if (kVgaPalette[i] == rgb) return i;
  }
  return -1;
}

int NearestVga(Rgb rgb) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = rgb.red - kVgaPalette[i].red;
    long dg = rgb.green - kVgaPalette[i].green;
    long db = rgb.blue - kVgaPalette[i].blue;
    long distance = dr * dr + dg * dg + db * db;
    // A negative distance means no candidate yet; the strict comparison keeps the lower number on
    // a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace e2e
