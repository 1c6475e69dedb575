/*
 * Keeps a fixed array of terminal changes and plays their undo backwards or their redo forwards. A
 * push fills a free slot and then raises the count, which is what makes the entry visible to a
 * signal handler. Undo and Redo share Replay and flip given_back_ before they start, so each takes
 * effect only in its turn. UndoFromSignal walks the same entries by itself, without the string and
 * the std::function that Replay uses.
 */
#include "terminal/undo_stack.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "terminal/left_bytes.h"

namespace terminal {
namespace {

// Keeps at most kMaxBytes and returns how many were kept: 30 bytes in leave 24, so a sequence must
// fit to be stored whole.
std::size_t CopyBytes(std::string_view from, std::array<char, UndoStack::kMaxBytes>& to) {
  const std::size_t length = std::min(from.size(), to.size());
  std::copy_n(from.begin(), length, to.begin());  // memcpy may not take an empty view's null
  return length;
}

}  // namespace

// Gives the slot just past the published ones, or null when all are taken. Clear resets only the
// count, so a slot may hold an old entry and its flags and lengths are reset here.
UndoStack::Entry* UndoStack::Reserve() {
  const std::size_t count = count_.load(std::memory_order_relaxed);
  if (count == kCapacity) return nullptr;
  Entry& entry = entries_[count];
  entry.fd = -1;
  entry.settings = false;
  entry.on.store(true, std::memory_order_relaxed);
  entry.undo_length = entry.redo_length = 0;
  return &entry;
}

// The release pairs with the acquire in size(): whoever sees the new count also sees the filled
// entry.
void UndoStack::Publish() { count_.fetch_add(1, std::memory_order_release); }

void UndoStack::PushBytes(int fd, std::string_view undo, std::string_view redo) {
  Entry* entry = Reserve();
  if (entry == nullptr) return;
  entry->fd = fd;
  entry->undo_length = CopyBytes(undo, entry->undo);
  entry->redo_length = CopyBytes(redo, entry->redo);
  Publish();
}

std::size_t UndoStack::PushSwitchable(int fd, std::string_view undo) {
  Entry* entry = Reserve();
  if (entry == nullptr) return kCapacity;
  entry->fd = fd;
  entry->on.store(false, std::memory_order_relaxed);
  entry->undo_length = CopyBytes(undo, entry->undo);
  Publish();
  return size() - 1;
}

void UndoStack::Switch(std::size_t entry, bool on) {
  // The kCapacity that a failed PushSwitchable returns is never below size(), so it falls through
  // here.
  if (entry < size()) entries_[entry].on.store(on, std::memory_order_release);
}

void UndoStack::PushSettings(int fd, const termios& found, const termios& set) {
  Entry* entry = Reserve();
  if (entry == nullptr) return;
  entry->fd = fd;
  entry->settings = true;
  entry->found = found;
  entry->set = set;
  Publish();
}

void UndoStack::Undo(const Write& write, Settle settle) {
  // The exchange lets one caller through; a second Undo finds true and leaves.
  if (given_back_.exchange(true, std::memory_order_acq_rel)) return;
  Replay(true, write, settle);
}

void UndoStack::Redo(const Write& write) {
  // In force again from the first byte on: a crash or an ending signal in
  // the middle gives back what may have been made.
  if (!given_back_.exchange(false, std::memory_order_acq_rel)) return;
  Replay(false, write, Settle::kAfterOutput);
}

void UndoStack::ReapplySettings() const {
  if (given_back()) return;
  for (std::size_t i = 0; i < size(); ++i) {
    if (entries_[i].settings) tcsetattr(entries_[i].fd, TCSANOW, &entries_[i].set);
  }
}

void UndoStack::Replay(bool undo, const Write& write, Settle settle) {
  // Bytes that follow each other go in one write; settings wait for the
  // bytes before them (TCSADRAIN) so that those are read in the old mode,
  // unless the terminal has stopped taking them.
  bool drain = settle == Settle::kAfterOutput;
  // With settings pushed first, then bytes A and B, undo writes B and A together and then restores
  // the settings; redo calls write with nothing, applies the settings, then writes A and B.
  std::string bytes;
  const std::size_t count = size();
  for (std::size_t step = 0; step < count; ++step) {
    const Entry& entry = entries_[undo ? count - 1 - step : step];
    if (!entry.settings) {
      if (!entry.on.load(std::memory_order_acquire)) continue;
      if (undo) {
        bytes.append(entry.undo.data(), entry.undo_length);
      } else {
        bytes.append(entry.redo.data(), entry.redo_length);
      }
      continue;
    }
    // One failed write turns draining off for all the settings still to come, as TCSADRAIN could
    // block on output that is not moving.
    if (!write(bytes)) drain = false;
    bytes.clear();
    tcsetattr(entry.fd, drain ? TCSADRAIN : TCSANOW, undo ? &entry.found : &entry.set);
  }
  // Bytes after the last settings entry have no tcsetattr to flush them.
  if (!bytes.empty()) write(bytes);
}

void UndoStack::UndoFromSignal(device::Micros deadline, LeftBytes& left) const {
  if (given_back()) return;
  // Testing before the decrement keeps the unsigned index from wrapping: size 3 visits 2, 1, 0,
  // and size 0 nothing.
  for (std::size_t i = size(); i-- > 0;) {
    const Entry& entry = entries_[i];
    if (entry.settings) {
      tcsetattr(entry.fd, TCSANOW, &entry.found);
    } else if (entry.on.load(std::memory_order_acquire)) {
      left.Write(entry.fd, std::string_view(entry.undo.data(), entry.undo_length), deadline);
    }
  }
}

}  // namespace terminal
