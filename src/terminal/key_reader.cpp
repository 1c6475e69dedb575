/*
 * Pump hands over keys typed ahead, then reads the descriptor in one of two ways and lets the key
 * stream turn bytes into keys. A terminal is read in blocks under a time limit, other input byte
 * by byte without one. Once a read finds the end of the input, input_ended_ makes later calls
 * report it without reading again.
 */
#include "terminal/key_reader.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace terminal {

KeyReader::Read KeyReader::Pump(int timeout_ms) {
  Read read;
  if (stream_.has_typed_ahead()) {
    stream_.DeliverTypedAhead(read.keys);
    // A limit of 0 still takes terminal input that is already there.
    if (!read.keys.key_downs.empty()) timeout_ms = 0;
  }
  // A negative descriptor gives no new keys but does not count as ended.
  if (input_ended_ || input_fd_ < 0) {
    read.keys.ended = input_ended_;
    return read;
  }
  if (is_terminal_) {
    ReadTerminal(timeout_ms, read);
    read.keys.unfinished = stream_.unfinished();
  } else {
    ReadRedirected(read);
  }
  return read;
}

void KeyReader::ReadTerminal(int timeout_ms, Read& read) {
  // Widening before multiplying keeps a large timeout from overflowing int; 50 ms become 50'000.
  const device::Micros until =
      timeout_ms < 0 ? -1 : device::NowMicros() + device::Micros{timeout_ms} * 1000;
  for (;;) {
    if (stream_.Settle(device::NowMicros(), read.keys)) return;
    pollfd input{input_fd_, POLLIN, 0};
    switch (waiter_.Wait(&input, 1, stream_.WakeAt(until))) {
      case device::Waiter::Woken::kSignal:
        read.signalled = true;
        return;
      case device::Waiter::Woken::kFailed:
        read.keys.ended = true;
        return;
      case device::Waiter::Woken::kTimeUp:
        // A key's window over is settled above; the caller's time up, a
        // key still inside its window is settled by a later wait.
        if (until >= 0 && device::NowMicros() >= until) {
          stream_.Settle(device::NowMicros(), read.keys);
          return;
        }
        continue;
      case device::Waiter::Woken::kReady:
        break;
    }
    char buffer[4096];
    const ssize_t n = ::read(input_fd_, buffer, sizeof buffer);
    // One successful read ends the call, even if its bytes complete no key.
    if (n > 0) {
      stream_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), device::NowMicros(),
                   read.keys);
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    input_ended_ = true;
    read.keys.ended = true;
    read.hung_up = true;
    return;
  }
}

void KeyReader::ReadRedirected(Read& read) {
  for (;;) {
    pollfd input{input_fd_, POLLIN, 0};
    const device::Waiter::Woken woken = waiter_.Wait(&input, 1, -1);
    if (woken == device::Waiter::Woken::kSignal) {
      read.signalled = true;
      return;
    }
    if (woken == device::Waiter::Woken::kFailed) break;
    char byte = 0;
    // Taking one byte leaves the rest in the descriptor for whoever reads it next.
    const ssize_t n = ::read(input_fd_, &byte, 1);
    if (n == 1) {
      if (stream_.Feed(std::string_view(&byte, 1), 0, read.keys)) return;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;
  }
  input_ended_ = true;
  read.keys.ended = true;
}

}  // namespace terminal
