#include "print_devices/found_settings.h"

#include <array>
#include <atomic>

namespace printer {
namespace {

// A slot is free at kFree, being filled at kFilling, and in force holding
// its descriptor: a crash handler reads only slots in force, whose
// settings were written whole before the descriptor was published.
constexpr int kFree = -1;
constexpr int kFilling = -2;

struct Slot {
  std::atomic<int> fd{kFree};
  termios found{};
};

// One for each printer the program can hold open at a time (the report's
// and the screen copy's), and spare.
std::array<Slot, 4> slots;

int Publish(int fd, const termios& found) {
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    int free = kFree;
    if (slots[i].fd.compare_exchange_strong(free, kFilling, std::memory_order_acquire)) {
      slots[i].found = found;
      slots[i].fd.store(fd, std::memory_order_release);
      return i;
    }
  }
  // Every slot taken: the device still gives its settings back on close.
  return -1;
}

}  // namespace

bool FoundSettings::Take(int fd) {
  Restore();
  if (::tcgetattr(fd, &found_) != 0) return false;
  fd_ = fd;
  slot_ = Publish(fd, found_);
  return true;
}

void FoundSettings::Restore() {
  if (fd_ < 0) return;
  // Withdrawn first: a crash from here on finds the settings given back
  // already, or about to be.
  if (slot_ >= 0) slots[slot_].fd.store(kFree, std::memory_order_release);
  ::tcsetattr(fd_, TCSANOW, &found_);
  fd_ = -1;
  slot_ = -1;
}

void RestoreFoundSettingsFromSignal() {
  for (Slot& slot : slots) {
    const int fd = slot.fd.load(std::memory_order_acquire);
    if (fd >= 0) ::tcsetattr(fd, TCSANOW, &slot.found);
  }
}

}  // namespace printer
