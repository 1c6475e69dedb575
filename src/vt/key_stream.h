#ifndef ASTAVOLTRIX_VT_KEY_STREAM_H_
#define ASTAVOLTRIX_VT_KEY_STREAM_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "vt/key_decoder.h"

namespace vt {

// The program's keys as they come in, whatever reads them: a terminal's
// bytes decoded (each key in its time window), redirected input one key per
// byte, keys typed ahead of the first wait, and keys held back while the
// user cannot see the screen. Pure: it is fed bytes with their time and
// says when the wait that reads them must wake; the reads are its owner's.
class KeyStream {
 public:
  // decodes: the bytes are a terminal's, rather than redirected input.
  explicit KeyStream(bool decodes) : decodes_(decodes) {}

  KeyDecoder& decoder() { return decoder_; }
  // This key is not delivered: TakeSuspend says it came.
  void set_suspend_key(std::optional<console::Key> key) { suspend_key_ = key; }
  // The next `count` bytes were typed before the terminal left its line
  // mode, which made each carriage return a line feed: there a line feed is
  // Enter.
  void TakeCooked(std::size_t count, bool line_feed_is_enter) {
    cooked_ = line_feed_is_enter ? count : 0;
  }
  // Keys read before the first wait (during the start-up query): delivered
  // first, at it.
  void TakeTypedAhead(std::vector<InputEvent> events) { typed_ahead_ = std::move(events); }
  bool has_typed_ahead() const { return !typed_ahead_.empty(); }
  void DeliverTypedAhead(console::KeysRead& keys);

  // A terminal's bytes decoded into events, the cooked ones first made as
  // typed; for a reader that wants the terminal's answers too.
  void Decode(std::string_view bytes, Micros now, std::vector<InputEvent>& events);
  // Bytes as they came: decoded and delivered into keys, the suspend key
  // kept out. Redirected input: false when the bytes made no key (the line
  // feed of a carriage return and line feed).
  bool Feed(std::string_view bytes, Micros now, console::KeysRead& keys);
  // What has waited out its window by now settled and delivered; true when
  // the window had ended.
  bool Settle(Micros now, console::KeysRead& keys);
  // When a wait that is to end at `until` (negative: without limit) must end
  // instead: when a key's window ends, if that is sooner.
  Micros WakeAt(Micros until) const;
  // After a time in which nothing was read (a stop, a repaint): a key split
  // around it gets its whole window again.
  void Resume(Micros now) { decoder_.Resume(now); }
  // A key has begun and its rest, or the end of its window, is to come.
  bool unfinished() const { return decoder_.Deadline().has_value(); }
  // Whether the suspend key came since the last call.
  bool TakeSuspend() { return std::exchange(suspended_, false); }
  // The keys of one wait held back while `holding`, or given after those
  // held before.
  void Hold(bool holding, console::KeysRead& keys);
  // What Hold keeps back now, in the order typed.
  const console::KeysRead& held() const { return held_; }

 private:
  void Deliver(const std::vector<InputEvent>& events, console::KeysRead& keys);

  bool decodes_;
  std::optional<console::Key> suspend_key_;
  bool suspended_ = false;
  std::size_t cooked_ = 0;
  // Redirected input: the last byte was a carriage return.
  bool after_return_ = false;
  KeyDecoder decoder_;
  std::vector<InputEvent> typed_ahead_;
  std::vector<InputEvent> events_;
  // What Hold kept back, in the order typed.
  console::KeysRead held_;
};

}  // namespace vt

#endif  // ASTAVOLTRIX_VT_KEY_STREAM_H_
