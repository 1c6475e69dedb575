/*
 * Turns input into key-downs and a count of print screens by one of two paths: a terminal's bytes
 * go through the decoder and then past the suspend key, redirected bytes become one key each. The
 * owner supplies the time, asks WakeAt how long it may wait, feeds what it read and calls Settle
 * for keys whose window has ended. Hold then works on keys already delivered and keeps their order
 * across waits.
 */
#include "vt/key_stream.h"

#include <algorithm>
#include <string>

namespace vt {
namespace {

// An empty entry is a key-down without a key. The terminal's answers match no branch and are
// dropped here.
void DeliverEvent(const InputEvent& event, console::KeysRead& keys) {
  if (event.kind == InputEvent::Kind::kKey) {
    keys.key_downs.emplace_back(event.key);
  } else if (event.kind == InputEvent::Kind::kKeyDownOnly) {
    keys.key_downs.emplace_back(std::nullopt);
  } else if (event.kind == InputEvent::Kind::kPrintScreen) {
    keys.key_downs.emplace_back(std::nullopt);
    ++keys.print_screens;
  }
}

}  // namespace

void KeyStream::Deliver(const std::vector<InputEvent>& events, console::KeysRead& keys) {
  for (const InputEvent& event : events) {
    if (suspend_key_ && event.kind == InputEvent::Kind::kKey && event.key == *suspend_key_) {
      suspended_ = true;
      continue;
    }
    DeliverEvent(event, keys);
  }
}

void KeyStream::DeliverTypedAhead(console::KeysRead& keys) {
  std::vector<InputEvent> ahead;
  ahead.swap(typed_ahead_);
  Deliver(ahead, keys);
}

void KeyStream::Decode(std::string_view bytes, Micros now, std::vector<InputEvent>& events) {
  if (cooked_ == 0) {
    decoder_.Feed(bytes, now, events);
    return;
  }
  // The cooked bytes may span several reads: with 5 left and 3 read, all 3 are converted and 2
  // remain for the next call.
  const std::size_t count = std::min(cooked_, bytes.size());
  std::string cooked(bytes.substr(0, count));
  for (char& c : cooked) {
    if (c == '\n') c = '\r';
  }
  cooked_ -= count;
  decoder_.Feed(cooked, now, events);
  decoder_.Feed(bytes.substr(count), now, events);
}

bool KeyStream::Feed(std::string_view bytes, Micros now, console::KeysRead& keys) {
  if (decodes_) {
    events_.clear();
    Decode(bytes, now, events_);
    Deliver(events_, keys);
    return true;
  }
  bool any = false;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    // A file or a pipe has Unix line ends: a line feed is Enter, and the
    // one after a carriage return belongs to it.
    const bool after_return = after_return_;
    // Updated before the skip below, so a return and two line feeds give two Enters. As a member
    // it also joins a pair split between two reads.
    after_return_ = byte == '\r';
    if (byte == '\n') {
      if (after_return) continue;
      byte = '\r';
    }
    keys.key_downs.emplace_back(console::Key{byte, 0});
    any = true;
  }
  return any;
}

bool KeyStream::Settle(Micros now, console::KeysRead& keys) {
  const std::optional<Micros> deadline = decoder_.Deadline();
  if (!deadline || *deadline > now) return false;
  events_.clear();
  decoder_.Expire(now, events_);
  Deliver(events_, keys);
  return true;
}

Micros KeyStream::WakeAt(Micros until) const {
  const std::optional<Micros> deadline = decoder_.Deadline();
  if (deadline && (until < 0 || *deadline < until)) return *deadline;
  return until;
}

void KeyStream::Hold(bool holding, console::KeysRead& keys) {
  if (holding) {
    held_.key_downs.insert(held_.key_downs.end(), keys.key_downs.begin(), keys.key_downs.end());
    held_.print_screens += keys.print_screens;
    keys.key_downs.clear();
    keys.print_screens = 0;
  } else if (!held_.key_downs.empty()) {
    // Testing key_downs alone is enough, since DeliverEvent adds an entry there for each print
    // screen it counts.
    keys.key_downs.insert(keys.key_downs.begin(), held_.key_downs.begin(), held_.key_downs.end());
    keys.print_screens += held_.print_screens;
    held_ = {};
  }
}

}  // namespace vt
