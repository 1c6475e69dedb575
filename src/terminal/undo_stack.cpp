#include "terminal/undo_stack.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace terminal {
namespace {

std::size_t CopyBytes(std::string_view from, std::array<char, UndoStack::kMaxBytes>& to) {
  const std::size_t length = std::min(from.size(), to.size());
  std::copy_n(from.begin(), length, to.begin());  // memcpy may not take an empty view's null
  return length;
}

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n <= 0) return;  // a crash does not wait for a terminal that is gone
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

UndoStack::Entry* UndoStack::Reserve() {
  const std::size_t count = count_.load(std::memory_order_relaxed);
  if (count == kCapacity) return nullptr;
  Entry& entry = entries_[count];
  entry.fd = -1;
  entry.settings = false;
  entry.undo_length = entry.redo_length = 0;
  entry.current.store(0, std::memory_order_relaxed);
  return &entry;
}

void UndoStack::Publish() { count_.fetch_add(1, std::memory_order_release); }

void UndoStack::PushBytes(int fd, std::string_view undo, std::string_view redo) {
  Entry* entry = Reserve();
  if (entry == nullptr) return;
  entry->fd = fd;
  entry->undo_length = CopyBytes(undo, entry->undo);
  entry->redo_length = CopyBytes(redo, entry->redo);
  Publish();
}

void UndoStack::PushSettings(int fd, const termios& found, const termios& set) {
  Entry* entry = Reserve();
  if (entry == nullptr) return;
  entry->fd = fd;
  entry->settings = true;
  entry->found[0] = found;
  entry->set = set;
  Publish();
}

void UndoStack::ReplaceFoundSettings(const termios& found) {
  for (std::size_t i = 0; i < size(); ++i) {
    Entry& entry = entries_[i];
    if (!entry.settings) continue;
    const int spare = 1 - entry.current.load(std::memory_order_relaxed);
    entry.found[spare] = found;
    entry.current.store(spare, std::memory_order_release);
  }
}

void UndoStack::Replay(bool undo, const std::function<void(std::string_view)>& write) {
  // Bytes that follow each other go in one write; settings wait for the
  // bytes before them (TCSADRAIN) so that those are read in the old mode.
  std::string bytes;
  const std::size_t count = size();
  for (std::size_t step = 0; step < count; ++step) {
    const Entry& entry = entries_[undo ? count - 1 - step : step];
    if (!entry.settings) {
      if (undo) {
        bytes.append(entry.undo.data(), entry.undo_length);
      } else {
        bytes.append(entry.redo.data(), entry.redo_length);
      }
      continue;
    }
    if (!bytes.empty()) write(bytes);
    bytes.clear();
    const termios& settings =
        undo ? entry.found[entry.current.load(std::memory_order_acquire)] : entry.set;
    tcsetattr(entry.fd, TCSADRAIN, &settings);
  }
  if (!bytes.empty()) write(bytes);
}

void UndoStack::UndoFromSignal() const {
  for (std::size_t i = size(); i-- > 0;) {
    const Entry& entry = entries_[i];
    if (entry.settings) {
      tcsetattr(entry.fd, TCSADRAIN, &entry.found[entry.current.load(std::memory_order_acquire)]);
    } else {
      WriteAll(entry.fd, entry.undo.data(), entry.undo_length);
    }
  }
}

}  // namespace terminal
