#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_INPUT_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_INPUT_H_

#include <optional>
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
  ~TerminalInput() override;
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  void Open(console::Screen& screen) override { screen_ = &screen; }
  void Release(const console::Screen& screen) final;
  bool live_input() const final { return input_is_terminal_; }
  console::KeysRead Pump(int timeout_ms) final;

  // For waits elsewhere in the program (the printer's): readable when a
  // signal has come; -1 before the signals are watched.
  int signal_fd() const { return signals_.fd(); }
  // Takes what came: a resize, a stop and a continue are dealt with here;
  // true when a signal that ends the program has come, which is kept for
  // EndBySignal. Never throws.
  bool SettleSignals();
  // Ends the program for the signal SettleSignals found, as such a signal
  // does at a key wait: the terminal given back, ProgramEnd thrown.
  [[noreturn]] void EndBySignal() { EndBySignal(ending_signal_); }

 protected:
  TerminalInput(int input_fd, int output_fd);

  // Raw mode when the input is a terminal. False when it refuses.
  bool EnterRawInput(bool keep_output_processing = false);
  // From here on signals are taken at the key wait; a crash ends the line
  // on crash_output_fd (-1: none) and replays the undo stack.
  void WatchSignals(int crash_output_fd);
  // The terminal back for good: every subclass's destructor calls it.
  void GiveBackForGood() { GiveBack(false); }
  // Writes all of bytes, or what a terminal that is gone still takes. While
  // the output waits, signals are watched: one that ends the program ends
  // it from here (ProgramEnd); the others wait for the next key wait.
  void Write(std::string_view bytes);
  // Writes all of bytes to another descriptor (the typing's echo), or what
  // a terminal that is gone still takes.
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
  // Where the output is written: a description of its own, not blocking,
  // where the output could be opened again; else the one inherited.
  int output_fd() const { return output_fd_; }
  bool input_is_terminal() const { return input_is_terminal_; }
  bool released() const { return released_; }
  const console::Screen* screen() const { return screen_; }
  UndoStack& undo() { return undo_; }
  KeyDecoder& decoder() { return decoder_; }
  // Bytes for the output, written together by the next Write(out()).
  std::string& out() { return out_; }
  // Takes the signals that came while waiting for something that cannot be
  // interrupted by a repaint or a stop (a write, the start-up query): one
  // that ends the program ends it; the rest wait for the next key wait.
  void TakeSignalsDeferred();

 private:
  // may_throw: false in a destructor, where a signal that ends the program
  // while the terminal is given back ends the process from here.
  void GiveBack(bool may_throw);
  // Everything a signal asks for; the ones that end the program throw.
  void HandleSignal(int sig);
  [[noreturn]] void EndBySignal(int sig);
  // The terminal's suspend key, or SIGTSTP: the terminal given back, the
  // process stopped as job control stops it, the terminal taken again.
  void Suspend();
  // A continue: after a stop of ours everything is in place already; after
  // one from outside (SIGSTOP) the settings are set again and the screen
  // drawn anew, and nothing is pushed a second time.
  void Continued();
  // Gives the terminal back for a while (a stop), and takes it again.
  void UndoModes();
  void RedoModes();
  void ReadInput(int timeout_ms, console::KeysRead& keys);
  void ReadRedirected(console::KeysRead& keys);
  void HandleDeferred();
  // Delivers events, except the suspend key, which suspends.
  void DeliverKeys(const std::vector<InputEvent>& events, console::KeysRead& keys);
  // Writes with a bounded patience, for a program on its way out.
  void WriteUrgently(std::string_view bytes);

  int input_fd_;
  int output_fd_;
  int inherited_output_fd_;
  bool input_is_terminal_;
  bool released_ = false;
  bool input_ended_ = false;
  // Redirected input: the last byte read was a carriage return.
  bool after_return_ = false;
  // The key the terminal's suspend character gives (termios VSUSP as found
  // at start); none when it has none or the program cannot stop as a job.
  std::optional<console::Key> suspend_key_;
  // Inside Write: a signal must not draw or stop in the middle of it.
  bool writing_ = false;
  bool may_throw_ = true;
  // A write stopped part way: the terminal may be inside a sequence.
  bool cut_short_ = false;
  // The continue that follows our own stop finds everything in place.
  bool continue_expected_ = false;
  int ending_signal_ = 0;
  std::vector<int> deferred_signals_;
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
