#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_INPUT_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_INPUT_H_

#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "terminal/key_decoder.h"
#include "terminal/signal_watch.h"
#include "terminal/undo_stack.h"

namespace terminal {

// What both backends share: the keys of the program's input (a terminal's
// decoded from its bytes, redirected input one key per byte), the signals
// that arrive while it waits for them, and the undo stack that gives the
// terminal back on every way out. The output side is the subclass's.
class TerminalInput : public console::ConsoleBackend {
 public:
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  void Open(console::Screen& screen) override { screen_ = &screen; }
  void Release(const console::Screen& screen) final;
  bool live_input() const final { return input_is_terminal_; }
  console::KeysRead Pump(int timeout_ms) final;

 protected:
  TerminalInput(int input_fd, int output_fd);
  ~TerminalInput() override = default;

  // Raw mode when the input is a terminal. False when it refuses.
  bool EnterRawInput(bool keep_output_processing = false);
  // From here on signals are taken at the key wait; a crash ends the line
  // on crash_output_fd (-1: none) and replays the undo stack.
  void WatchSignals(int crash_output_fd);
  // The terminal back for good: every subclass's destructor calls it.
  void GiveBackForGood();
  // Writes all of bytes, or what a terminal that is gone still takes.
  void Write(std::string_view bytes) { WriteTo(output_fd_, bytes); }
  static void WriteTo(int fd, std::string_view bytes);
  void TakeTypedAhead(std::vector<InputEvent> events);

  // What the output shows last before the modes are undone, appended to out
  // (a terminal: the last frame and the cursor where the model has it).
  virtual void AppendFarewell(std::string& out) { (void)out; }
  // What the output ends with when it is given back for good, not for a
  // stop, appended to out before the farewell.
  virtual void AppendLastWords(std::string& out) { (void)out; }
  // After a stop: the terminal may show anything and have any size.
  virtual void Retake() {}
  // The terminal's size has changed.
  virtual void Resized() {}
  // The user cannot see the screen (the terminal is too small): keys read
  // now wait until it can be seen, and act on what it then shows.
  virtual bool HoldsKeys() const { return false; }

  int input_fd() const { return input_fd_; }
  int output_fd() const { return output_fd_; }
  bool input_is_terminal() const { return input_is_terminal_; }
  bool released() const { return released_; }
  const console::Screen* screen() const { return screen_; }
  UndoStack& undo() { return undo_; }
  KeyDecoder& decoder() { return decoder_; }
  // Bytes for the output, written together by the next Write(out()).
  std::string& out() { return out_; }

 private:
  void HandleSignal(int sig);
  // Gives the terminal back for a while (a stop), and takes it again.
  void UndoModes();
  void RedoModes();
  void ReadInput(int timeout_ms, console::KeysRead& keys);
  void ReadRedirected(console::KeysRead& keys);

  int input_fd_;
  int output_fd_;
  bool input_is_terminal_;
  bool released_ = false;
  bool input_ended_ = false;
  // Redirected input: the last byte read was a carriage return.
  bool after_return_ = false;
  const console::Screen* screen_ = nullptr;
  UndoStack undo_;
  SignalWatch signals_;
  KeyDecoder decoder_;
  std::vector<InputEvent> early_events_;
  // What HoldsKeys kept back, in the order typed.
  console::KeysRead held_;
  std::string out_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_INPUT_H_
