#ifndef ASTAVOLTRIX_VT_CP437_H_
#define ASTAVOLTRIX_VT_CP437_H_

#include <cstdint>
#include <optional>

namespace vt {

// The glyph of a screen character code in the PC code page 437, as a Unicode
// code point: 32 to 126 are themselves, 1 to 31 the smileys, arrows and card
// suits, 127 the house, 128 to 255 the accented letters, box drawing and Greek.
// Code 0 shows as a blank.
//   Cp437Glyph(1) == U+263A, Cp437Glyph(130) == U+00E9 (é), Cp437Glyph(0) == ' '
char32_t Cp437Glyph(std::uint8_t code);

// The code-page code of a typed character, for 32 and above; none where the
// code page has no such character.
//   Cp437Code(U'é') == 130, Cp437Code(U'€') == std::nullopt
std::optional<std::uint8_t> Cp437Code(char32_t code_point);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_CP437_H_
