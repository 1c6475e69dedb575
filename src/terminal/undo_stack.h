#ifndef ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_
#define ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_

#include <termios.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

#include "device/waiter.h"

namespace terminal {

class LeftBytes;

// What the program changed in the terminal, each change with its undo, in
// the order made. Every way out gives the changes back from the latest to
// the first, a stop gives them back for a while and a continue makes them
// again. A crash handler may interrupt the program anywhere, so an entry is
// written whole before it is published and never changed after, but for
// whether a switchable one is on (the settings found at start are the ones
// given back, however often the program is stopped); the crash handler
// replays only published entries, with async-signal-safe calls, and only
// while they are in force.
class UndoStack {
 public:
  static constexpr std::size_t kCapacity = 8;
  static constexpr std::size_t kMaxBytes = 24;

  // Bytes written to fd that undo a mode, and those that set it again after
  // a stop (none: what sets it is sent anew anyway, as the cursor shape is).
  //   PushBytes(1, "\x1b[<u", "\x1b[>27u")
  void PushBytes(int fd, std::string_view undo, std::string_view redo = {});
  // Bytes written to fd that undo something the program shows only at times
  // (the key-label line): given back only while switched on, off at first.
  // The bytes are made once, so that a crash handler has them ready; what
  // comes and goes is one flag. The number to switch it by; kCapacity when
  // the stack is full, which switches nothing.
  std::size_t PushSwitchable(int fd, std::string_view undo);
  void Switch(std::size_t entry, bool on);
  // The settings of terminal fd found at start, and the ones set.
  void PushSettings(int fd, const termios& found, const termios& set);

  // How settings are given back: after the bytes before them have gone out
  // (so that those are read in the old mode), or at once, when the program
  // must end without waiting for a terminal that may read nothing.
  enum class Settle { kAfterOutput, kNow };
  // Writes bytes; false when they did not all go out (the terminal took
  // nothing for too long), after which no setting waits for the output.
  using Write = std::function<bool(std::string_view)>;

  // Gives every change back, the latest first; bytes go through write, which
  // is called before each change of settings (with nothing, when nothing
  // precedes it), so that what the caller holds for the terminal goes out
  // before its own settings (flow control among them) are back. Does nothing
  // while the changes are given back already.
  void Undo(const Write& write, Settle settle = Settle::kAfterOutput);
  // Makes the changes again after Undo, the first first; nothing unless
  // they were given back.
  void Redo(const Write& write);
  // Sets the program's own settings again without pushing anything: after a
  // continue the program did not ask for, something else may have changed
  // them, and setting them twice is harmless where bytes would not be.
  void ReapplySettings() const;
  // Undo for a crash handler: settings at once, bytes straight to the
  // descriptors through left, without waiting past deadline (a NowMicros()
  // time) for a full terminal.
  void UndoFromSignal(device::Micros deadline, LeftBytes& left) const;
  // Forgets every entry: the terminal is given back for good.
  void Clear() { count_.store(0, std::memory_order_release); }

  std::size_t size() const { return count_.load(std::memory_order_acquire); }
  bool given_back() const { return given_back_.load(std::memory_order_acquire); }

 private:
  struct Entry {
    int fd = -1;
    bool settings = false;
    // Read by the crash handler, so lock-free.
    std::atomic<bool> on{true};
    std::array<char, kMaxBytes> undo{};
    std::size_t undo_length = 0;
    std::array<char, kMaxBytes> redo{};
    std::size_t redo_length = 0;
    termios found{};
    termios set{};
  };

  static_assert(std::atomic<bool>::is_always_lock_free);

  Entry* Reserve();
  // Undo (the latest first, the found settings) or redo (the first first).
  void Replay(bool undo, const Write& write, Settle settle);
  void Publish();

  std::array<Entry, kCapacity> entries_{};
  std::atomic<std::size_t> count_{0};
  // Set before an undo begins, so that a crash in the middle of it, or while
  // stopped, gives nothing back twice.
  std::atomic<bool> given_back_{false};
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_
