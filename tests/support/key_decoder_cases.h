/*
 * Builds expected InputEvent values and compares them with the events a KeyDecoder appends. Tests
 * list Case rows using the small builders and constants, then pass them to ExpectDecodes, which
 * gives each feeding a fresh decoder so that no state carries over. The check supplies the arrival
 * times itself as plain numbers. When a comparison fails, googletest shows the events through
 * PrintTo, and Printable labels the row.
 */
#ifndef ASTAVOLTRIX_TESTS_SUPPORT_KEY_DECODER_CASES_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_KEY_DECODER_CASES_H_

// What the key decoder's tests share: events written short, and the check
// that a table of byte strings decodes the same however the bytes arrive.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vt/key_decoder.h"

namespace vt {

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputEvent. With no default branch, a kind without a case prints nothing.
inline void PrintTo(const InputEvent& e, std::ostream* os) {
  switch (e.kind) {
    case InputEvent::Kind::kKey:
      *os << "key " << int{e.key.character} << "/" << int{e.key.scan};
      return;
    case InputEvent::Kind::kKeyDownOnly:
      *os << "key-down only";
      return;
    case InputEvent::Kind::kPrintScreen:
      *os << "Print Screen";
      return;
    case InputEvent::Kind::kCursorPosition:
      *os << "cursor " << e.row << ";" << e.column;
      return;
    case InputEvent::Kind::kDeviceAttributes:
      *os << "device attributes";
      return;
    case InputEvent::Kind::kKittyFlags:
      *os << "kitty flags " << e.flags;
      return;
  }
}

using Events = std::vector<InputEvent>;

// Leaves kind at its default, unlike Only. The casts keep the low 8 bits, so 256 would become 0.
inline InputEvent K(int character, int scan) {
  InputEvent e;
  e.key = {static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
  return e;
}

inline InputEvent Only(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

inline const InputEvent kDown = Only(InputEvent::Kind::kKeyDownOnly);
inline const InputEvent kPrintScreen = Only(InputEvent::Kind::kPrintScreen);
inline const InputEvent kAttributes = Only(InputEvent::Kind::kDeviceAttributes);
inline const InputEvent kEsc = K(27, 1);

inline InputEvent Cursor(int row, int column) {
  InputEvent e = Only(InputEvent::Kind::kCursorPosition);
  e.row = row;
  e.column = column;
  return e;
}

inline InputEvent Flags(int flags) {
  InputEvent e = Only(InputEvent::Kind::kKittyFlags);
  e.flags = flags;
  return e;
}

inline std::string Printable(const std::string& bytes) {
  std::string out;
  // Unsigned matters: where char is signed, byte 0xE2 would be negative and print as \xffffffe2.
  // The bytes ESC [ A come out as \x1b[A.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

struct Case {
  std::string bytes;
  Events events;
};

// Each row fed whole, in two parts at every boundary, and byte by byte, all
// inside the window: the same events, and nothing left waiting.
inline void ExpectDecodes(const std::vector<Case>& cases, bool kitty) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    {
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      decoder.Feed(c.bytes, 0, events);
      EXPECT_EQ(events, c.events);
      EXPECT_EQ(decoder.Deadline(), std::nullopt);
    }
    // Both parts are non-empty: three bytes split at 1 and 2, a single byte not at all.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      SCOPED_TRACE("split at " + std::to_string(split));
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      decoder.Feed(c.bytes.substr(0, split), 1'000, events);
      // One tick short of a full window after the first part.
      decoder.Feed(c.bytes.substr(split), 1'000 + kEscapeWindow - 1, events);
      EXPECT_EQ(events, c.events);
      EXPECT_EQ(decoder.Deadline(), std::nullopt);
    }
    {
      KeyDecoder decoder;
      decoder.set_kitty_protocol(kitty);
      Events events;
      Micros now = 0;
      // The clock advances before each call, so three bytes arrive at 3000, 6000 and 9000.
      for (char byte : c.bytes) decoder.Feed(std::string(1, byte), now += 3'000, events);
      EXPECT_EQ(events, c.events) << "byte by byte";
    }
  }
}


}  // namespace vt

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_KEY_DECODER_CASES_H_
