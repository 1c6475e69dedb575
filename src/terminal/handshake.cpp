#include "terminal/handshake.h"

#include <unistd.h>

#include "vt/clock.h"
#include "terminal/wait.h"

namespace terminal {
namespace {

// Where the cursor is, whether the kitty keyboard protocol is there, and the
// primary device attributes last.
constexpr std::string_view kQuery = "\x1b[6n\x1b[?u\x1b[c";
// Long enough for a terminal across a slow link; only a terminal that
// answers nothing waits this long.
constexpr vt::Micros kQueryWait = 500'000;

}  // namespace

Handshake QueryTerminal(int input_fd, vt::KeyDecoder& decoder,
                        const std::function<void(std::string_view)>& write, int signal_fd,
                        const std::function<void()>& take_signals) {
  Handshake found;
  write(kQuery);
  decoder.ExpectCursorPosition();
  const vt::Micros until = vt::NowMicros() + kQueryWait;
  std::vector<vt::InputEvent> events;
  bool answered = false;
  while (!answered) {
    const vt::Micros now = vt::NowMicros();
    if (now >= until) break;
    pollfd fds[2] = {{input_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}};
    if (WaitReady(fds, signal_fd >= 0 ? 2 : 1, until - now) <= 0) continue;
    if (fds[1].revents & POLLIN) take_signals();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char buffer[256];
    const ssize_t n = read(input_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), vt::NowMicros(), events);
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
