#ifndef ASTAVOLTRIX_PRINT_DEVICES_FOUND_SETTINGS_H_
#define ASTAVOLTRIX_PRINT_DEVICES_FOUND_SETTINGS_H_

#include <termios.h>

namespace printer {

// The settings a terminal standing in for a printer had when a device
// opened it. The device puts them back when it closes, which every way out
// of the program passes through but a crash: for that, they are also kept
// where a crash handler can reach them.
class FoundSettings {
 public:
  FoundSettings() = default;
  ~FoundSettings() { Restore(); }
  FoundSettings(const FoundSettings&) = delete;
  FoundSettings& operator=(const FoundSettings&) = delete;

  // Takes the settings of terminal fd, to give back later; false when they
  // cannot be read.
  bool Take(int fd);
  // Puts them back, at once (the bytes written so far have been through
  // the output settings already); nothing when none are held. The
  // descriptor stays open.
  void Restore();
  const termios& found() const { return found_; }

 private:
  int fd_ = -1;
  int slot_ = -1;
  termios found_{};
};

// Puts back the settings of every terminal a printer device holds, with
// async-signal-safe calls only: for a crash handler.
void RestoreFoundSettingsFromSignal();

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_FOUND_SETTINGS_H_
