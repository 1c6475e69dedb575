#ifndef ASTAVOLTRIX_PRINTER_CONTROL_CODES_H_
#define ASTAVOLTRIX_PRINTER_CONTROL_CODES_H_

// The codes below 32 that move or signal instead of drawing a glyph, as the
// screen and the printer read them in the calculator's text. The printer is
// the lowest layer that writes text, so the list lives here and the console
// above takes it from here too.

#include <cstdint>

namespace printer::control {

inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kHome = 11;
inline constexpr std::uint8_t kFormFeed = 12;
inline constexpr std::uint8_t kCarriageReturn = 13;
inline constexpr std::uint8_t kCursorRight = 28;
inline constexpr std::uint8_t kCursorLeft = 29;
inline constexpr std::uint8_t kCursorUp = 30;
inline constexpr std::uint8_t kCursorDown = 31;
// Every code from here on is a glyph.
inline constexpr std::uint8_t kFirstPrintable = 32;

}  // namespace printer::control

#endif  // ASTAVOLTRIX_PRINTER_CONTROL_CODES_H_
