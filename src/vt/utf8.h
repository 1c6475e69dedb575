#ifndef ASTAVOLTRIX_VT_UTF8_H_
#define ASTAVOLTRIX_VT_UTF8_H_

#include <string>
#include <string_view>

// UTF-8 as terminals send and show it: read by the key decoder, written by
// the renderer.
namespace vt {

// How many continuation bytes a lead byte announces; 0 for a byte that
// cannot start a character (a continuation byte, C0, C1, F5 and above).
//   Utf8Continuations(0xC3) == 1, Utf8Continuations(0xE2) == 2
int Utf8Continuations(unsigned char b);
// Whether b may follow the bytes so far; the first continuation byte rules
// out overlong forms, surrogates and code points beyond U+10FFFF.
//   Utf8Follows("\xE0", 0x80) == false (overlong)
bool Utf8Follows(std::string_view so_far, unsigned char b);
// The code point of one whole, valid character.
//   Utf8Decode("\xC3\xA9") == U'\u00E9'
char32_t Utf8Decode(std::string_view bytes);
// Appends code point c (below U+10000 and not a surrogate) in UTF-8.
//   AppendUtf8(U'\u263A', out) appends "\xE2\x98\xBA"
void AppendUtf8(char32_t c, std::string& out);

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_UTF8_H_
