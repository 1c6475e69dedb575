#ifndef ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_
#define ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_

#include <termios.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

namespace terminal {

// What the program changed in the terminal, each change with its undo, in
// the order made. Every way out gives the changes back from the latest to
// the first, a stop gives them back for a while and a continue makes them
// again. A crash handler may interrupt the program anywhere, so an entry is
// written whole before it is published and never changed after; the crash
// handler replays only published entries, with async-signal-safe calls.
class UndoStack {
 public:
  static constexpr std::size_t kCapacity = 8;
  static constexpr std::size_t kMaxBytes = 24;

  // Bytes written to fd that undo a mode, and those that set it again after
  // a stop (none: what sets it is sent anew anyway, as the cursor shape is).
  //   PushBytes(1, "\x1b[<u", "\x1b[>27u")
  void PushBytes(int fd, std::string_view undo, std::string_view redo = {});
  // The settings of terminal fd found at start, and the ones set.
  void PushSettings(int fd, const termios& found, const termios& set);
  // After a continue the settings in force are the user's; they are the ones
  // to give back from now on.
  void ReplaceFoundSettings(const termios& found);

  // Gives every change back, the latest first; bytes go through write.
  void Undo(const std::function<void(std::string_view)>& write) { Replay(true, write); }
  // Makes the changes again after Undo, the first first.
  void Redo(const std::function<void(std::string_view)>& write) { Replay(false, write); }
  // Undo for a crash handler: writes straight to the descriptors.
  void UndoFromSignal() const;
  // Forgets every entry: the terminal is given back for good.
  void Clear() { count_.store(0, std::memory_order_release); }

  std::size_t size() const { return count_.load(std::memory_order_acquire); }

 private:
  struct Entry {
    int fd = -1;
    bool settings = false;
    std::array<char, kMaxBytes> undo{};
    std::size_t undo_length = 0;
    std::array<char, kMaxBytes> redo{};
    std::size_t redo_length = 0;
    // Two copies of the settings to give back: a replacement is written to
    // the one not in use, then the index swapped, so that a crash handler
    // never reads half of one.
    std::array<termios, 2> found{};
    std::atomic<int> current{0};
    termios set{};
  };

  Entry* Reserve();
  // Undo (the latest first, the found settings) or redo (the first first).
  void Replay(bool undo, const std::function<void(std::string_view)>& write);
  void Publish();

  std::array<Entry, kCapacity> entries_{};
  std::atomic<std::size_t> count_{0};
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_UNDO_STACK_H_
