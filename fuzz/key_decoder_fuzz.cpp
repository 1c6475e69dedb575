// The key decoder on arbitrary bytes and arrival times: it must not crash or
// hang, its deadline must agree with what Expire does, and a well-formed
// sequence it does not know must vanish whole, leaving no characters behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vt/key_decoder.h"

namespace {

using vt::InputEvent;
using vt::kEscapeWindow;
using vt::KeyDecoder;
using vt::kRestWindow;
using vt::Micros;

void Check(bool ok) {
  if (!ok) std::abort();
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr Micros kSteps[] = {
    0, 1, 2'000, kEscapeWindow - 1, kEscapeWindow, kEscapeWindow + 1, 50'000, kRestWindow};

// Arbitrary chunks at arbitrary times, with Expire calls in between.
void FeedChunks(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  KeyDecoder decoder;
  const std::uint8_t setup = in.Next();
  decoder.set_kitty_protocol(setup & 1);
  if (setup & 2) decoder.ExpectCursorPosition();
  Micros now = 0;
  std::vector<InputEvent> events;
  while (!in.empty()) {
    const std::uint8_t control = in.Next();
    now += kSteps[control >> 5];
    if ((control & 0x1F) == 0x1F) {
      const std::optional<Micros> deadline = decoder.Deadline();
      const std::size_t before = events.size();
      decoder.Expire(now, events);
      if (!deadline || now < *deadline) {
        Check(events.size() == before);
        Check(decoder.Deadline() == deadline);
      } else {
        Check(decoder.Deadline() == std::nullopt);
      }
      continue;
    }
    std::string chunk;
    for (int n = control & 0x1F; n > 0 && !in.empty(); --n)
      chunk.push_back(static_cast<char>(in.Next()));
    decoder.Feed(chunk, now, events);
    const std::optional<Micros> deadline = decoder.Deadline();
    if (!chunk.empty()) {
      Check(!deadline || *deadline == now + kEscapeWindow || *deadline == now + kRestWindow);
    }
    if (events.size() > 4096) events.clear();
  }
  decoder.Expire(now + kRestWindow, events);
  Check(decoder.Deadline() == std::nullopt);
}

bool IsPrintableKey(const InputEvent& e) {
  return e.kind == InputEvent::Kind::kKey && e.key.character >= 0x20 && e.key.character < 0x7F;
}

// Esc [, parameter bytes, intermediate bytes, a final byte: whatever the
// decoder makes of it, the sequence is consumed whole, in one piece or split.
void FeedOneCsi(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  std::string seq = "\x1b[";
  std::string params;
  const int param_count = in.Next() % 24;
  for (int i = 0; i < param_count; ++i) params.push_back(static_cast<char>(0x30 + in.Next() % 16));
  std::string intermediates;
  const int intermediate_count = in.Next() % 3;
  for (int i = 0; i < intermediate_count; ++i) {
    intermediates.push_back(static_cast<char>(0x20 + in.Next() % 16));
  }
  const char final = static_cast<char>(0x40 + in.Next() % 63);
  seq += params + intermediates + final;
  const std::size_t split = 1 + in.Next() % (seq.size() - 1);

  // Three forms end earlier or later by design: rxvt's Esc [ 2 $ ends at the
  // $, the X10 mouse report Esc [ M takes three bytes more, and the Linux
  // console's Esc [ [ one.
  const bool digits_only =
      !params.empty() && params.find_first_not_of("0123456789") == std::string::npos;
  if (digits_only && !intermediates.empty() && intermediates[0] == '$') return;
  if (params.empty() && intermediates.empty() && (final == 'M' || final == '[')) return;

  std::vector<InputEvent> whole;
  KeyDecoder decoder;
  decoder.Feed(seq, 0, whole);
  Check(decoder.Deadline() == std::nullopt);
  std::vector<InputEvent> after;
  decoder.Feed("\x01", 0, after);
  Check(after.size() == 1 && after[0].key.character == 1);

  std::vector<InputEvent> parts;
  KeyDecoder split_decoder;
  split_decoder.Feed(seq.substr(0, split), 0, parts);
  split_decoder.Feed(seq.substr(split), kEscapeWindow - 1, parts);
  Check(parts == whole);

  // Only the code-point forms (CSI code u, CSI 27;mods;code ~) may give
  // characters, and no more than their text holds.
  std::size_t printable = 0;
  for (const InputEvent& e : whole) printable += IsPrintableKey(e);
  if (final == 'u' || final == '~') {
    std::size_t colons = 0;
    for (char c : params) colons += c == ':';
    Check(printable <= 1 + colons);
  } else {
    Check(printable == 0);
  }
}

// A string sequence (OSC) with arbitrary contents gives nothing at all.
void FeedOneString(const std::uint8_t* data, std::size_t size) {
  std::string seq = "\x1b]";
  for (std::size_t i = 0; i < size && i < 64; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != 0x07 && c != 0x1b) seq.push_back(c);
  }
  seq += "\x1b\\";
  std::vector<InputEvent> events;
  KeyDecoder decoder;
  decoder.Feed(seq, 0, events);
  Check(events.empty());
  Check(decoder.Deadline() == std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FeedChunks(data, size);
  FeedOneCsi(data, size);
  FeedOneString(data, size);
  return 0;
}
