#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "terminal/key_decoder.h"
#include "terminal/raw_mode.h"
#include "terminal/renderer.h"
#include "terminal/signal_watch.h"
#include "terminal/undo_stack.h"

namespace terminal {

// The console on the program's own terminal: standard input for the keys,
// standard output for the screen. Either may be redirected: output that is
// not a terminal gets the text as a plain byte stream, input that is not a
// terminal is one key per byte.
class TerminalBackend : public console::ConsoleBackend {
 public:
  TerminalBackend(int input_fd = 0, int output_fd = 1);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // False when the terminal cannot be set up.
  bool Prepare();

  void Open(console::Screen& screen) override;
  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void Release(const console::Screen& screen) override;
  bool live_input() const override { return input_is_terminal_; }
  bool interactive() const override { return input_is_terminal_ && output_is_terminal_; }

  bool Pump(console::Keyboard& keyboard, int timeout_ms) override;

  void OnBell() override;
  void OnCharacter(std::uint8_t character) override;
  void OnLineEnd() override;

 private:
  // Asks the terminal where its cursor is and whether it speaks the kitty
  // keyboard protocol; the primary device attributes, which every terminal
  // answers, end the wait.
  void QueryTerminal(console::Screen& screen);
  void ReadSize();
  void Write(std::string_view bytes);
  void HandleSignal(int sig);
  void Deliver(const std::vector<InputEvent>& events);
  // Gives the terminal back for a while (a stop) or for good.
  void UndoModes();
  void RedoModes();
  void GiveBackForGood();
  bool ReadInput(int timeout_ms);
  bool PumpRedirected(console::Keyboard& keyboard);

  int input_fd_;
  int output_fd_;
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;
  bool released_ = false;
  bool kitty_ = false;
  bool input_ended_ = false;
  TerminalTraits traits_;
  UndoStack undo_;
  SignalWatch signals_;
  Renderer renderer_;
  KeyDecoder decoder_;
  const console::Screen* screen_ = nullptr;
  console::Keyboard* keyboard_ = nullptr;
  std::vector<InputEvent> early_events_;
  std::string out_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
