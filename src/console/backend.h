#ifndef ASTAVOLTRIX_CONSOLE_BACKEND_H_
#define ASTAVOLTRIX_CONSOLE_BACKEND_H_

#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

// The operating-system side of the console: it shows the model and gives the
// keys. The terminal is one; tests and benchmarks bring their own.
class ConsoleBackend : public ScreenObserver, public KeyInput {
 public:
  // Takes over the terminal as it is; may set the screen's start position.
  virtual void Open(Screen& screen) = 0;
  // Brings what the user sees up to the model.
  virtual void Flush(const Screen& screen) = 0;
  // Bytes written at the terminal's cursor, outside the model.
  virtual void WriteRaw(const Screen& screen, std::string_view text) = 0;
  virtual void WriteRawLineEnd(const Screen& screen) = 0;
  // Gives the terminal back: cursor shown, modes undone. Idempotent.
  virtual void Release(const Screen& screen) = 0;
  // Keys typed before a wait are told apart from new ones (a terminal).
  virtual bool live_input() const = 0;
  // Standard input and output are both the terminal.
  virtual bool interactive() const = 0;
  // Lets `milliseconds` pass without reading keys, so that keys already on
  // their way arrive meanwhile; a backend that cannot wait lets none.
  virtual void Pause(int milliseconds) { (void)milliseconds; }
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_BACKEND_H_
