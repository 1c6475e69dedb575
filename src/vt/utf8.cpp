/*
 * Converts between code points and UTF-8 bytes. For reading, the lead byte gives the number of
 * continuations, each further byte is tested against those before it, and decoding comes last,
 * since the decoder itself checks nothing.
 */
#include "vt/utf8.h"

#include <cstddef>

namespace vt {

int Utf8Continuations(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF4) return 3;
  return 0;
}

bool Utf8Follows(std::string_view so_far, unsigned char b) {
  if (so_far.size() == 1) {
    switch (static_cast<unsigned char>(so_far[0])) {
      case 0xE0:
        return b >= 0xA0 && b <= 0xBF;
      case 0xED:
        return b >= 0x80 && b <= 0x9F;
      case 0xF0:
        return b >= 0x90 && b <= 0xBF;
      case 0xF4:
        return b >= 0x80 && b <= 0x8F;
    }
  }
  return b >= 0x80 && b <= 0xBF;
}

char32_t Utf8Decode(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t c = bytes.size() == 2 ? lead & 0x1F : bytes.size() == 3 ? lead & 0x0F : lead & 0x07;
  // Each continuation adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29 is 0xE9.
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return c;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vt
