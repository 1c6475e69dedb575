#include "terminal/handshake.h"

#include <unistd.h>

#include <string_view>

#include "device/waiter.h"

namespace terminal {
namespace {

// Where the cursor is, whether the kitty keyboard protocol is there, and the
// primary device attributes last.
constexpr std::string_view kQuery = "\x1b[6n\x1b[?u\x1b[c";
// Long enough for a terminal across a slow link; only a terminal that
// answers nothing waits this long.
constexpr device::Micros kQueryWait = 500'000;

}  // namespace

Handshake QueryTerminal(Session& session, vt::KeyStream& keys) {
  Handshake found;
  session.Write(kQuery);
  keys.decoder().ExpectCursorPosition();
  const device::Micros until = device::NowMicros() + kQueryWait;
  std::vector<vt::InputEvent> events;
  bool answered = false;
  while (!answered) {
    pollfd input{session.input_fd(), POLLIN, 0};
    const device::Waiter::Woken woken = session.waiter().Wait(&input, 1, until);
    if (woken == device::Waiter::Woken::kSignal) {
      session.EndIfEnding();
      continue;
    }
    if (woken != device::Waiter::Woken::kReady) break;
    char buffer[256];
    const ssize_t n = read(session.input_fd(), buffer, sizeof buffer);
    if (n <= 0) break;
    keys.Decode(std::string_view(buffer, static_cast<std::size_t>(n)), device::NowMicros(), events);
    for (const vt::InputEvent& event : events) {
      switch (event.kind) {
        case vt::InputEvent::Kind::kCursorPosition:
          found.cursor = Handshake::Position{event.row, event.column};
          break;
        case vt::InputEvent::Kind::kKittyFlags:
          found.kitty = true;
          break;
        case vt::InputEvent::Kind::kDeviceAttributes:
          answered = true;
          break;
        default:
          found.typed_ahead.push_back(event);
      }
    }
    events.clear();
  }
  return found;
}

}  // namespace terminal
