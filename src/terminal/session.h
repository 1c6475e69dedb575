#ifndef ASTAVOLTRIX_TERMINAL_SESSION_H_
#define ASTAVOLTRIX_TERMINAL_SESSION_H_

#include <functional>
#include <string>
#include <string_view>

#include "device/waiter.h"
#include "terminal/signal_watch.h"
#include "terminal/undo_stack.h"
#include "terminal/write_all.h"

namespace terminal {

// The program's hold on its input and output: the descriptors, the undo
// stack that gives every change back, the signal pipe and the one waiter
// that watches it, and the one write path, whose policy is that a full
// output is waited for with the signals watched, and that a signal which
// ends the program gives the terminal back and ends it from there; the
// others wait in the waiter's events for the backend's next key wait. A
// backend shows the screen through it and reads the keys through its
// waiter; the printer devices wait through the waiter too.
class Session {
 public:
  // What the output shows as the terminal is given back.
  struct Farewell {
    // The last thing shown before the modes are undone, for a stop too (a
    // terminal: the last frame and the cursor where the model has it).
    std::function<void(std::string&)> last_frame = nullptr;
    // What the output ends with when it is given back for good, not for a
    // stop, appended before the last frame.
    std::function<void(std::string&)> last_words = nullptr;
  };

  Session(int input_fd, int output_fd);
  // Gives the terminal back if nobody did; closes the output of its own.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int input_fd() const { return input_fd_; }
  // Where the output is written: a description of its own, not blocking,
  // where the output could be opened again; else the one inherited.
  int output_fd() const { return output_fd_; }
  bool input_is_terminal() const { return input_is_terminal_; }
  bool output_is_terminal() const { return output_is_terminal_; }
  UndoStack& undo() { return undo_; }
  bool released() const { return released_; }
  // The terminal is being given back for good, by an end the program takes
  // itself or one by a signal, not for a stop: what the last frame shows
  // is the program's last picture.
  bool giving_back_for_good() const { return for_good_; }
  // The terminal is given back because a signal ends the program.
  bool ending_by_signal() const { return ending_; }

  void set_farewell(Farewell farewell) { farewell_ = std::move(farewell); }
  // Every wait of the program on a descriptor, and the signals it saw.
  device::Waiter& waiter() { return waiter_; }

  // Raw mode when the input is a terminal. False when it refuses.
  bool EnterRawInput(bool keep_output_processing = false);
  // How many bytes the input held as it left the terminal's line mode,
  // typed (and echoed) before, and whether a line feed among them is Enter.
  std::size_t cooked_input() const { return cooked_input_; }
  bool cooked_line_feed_is_enter() const { return cooked_line_feed_is_enter_; }
  // From here on signals are taken at the waits; a crash writes
  // crash_line_end (static bytes) to crash_output_fd (-1: none) and replays
  // the undo stack.
  void WatchSignals(int crash_output_fd, std::string_view crash_line_end = kCrashLineEnd);
  // Why signals cannot be watched (an errno value: too few descriptors);
  // 0 when they can. The pipe is made first of all, with the session.
  int signal_error() const { return signals_.open_error(); }
  // Whether the program can stop as a job (its shell does job control).
  bool can_stop() const { return signals_.can_stop(); }

  // After a wait of its own that a signal ended: one that ends the program
  // ends it; the rest wait in the waiter's events.
  void EndIfEnding() {
    if (const int sig = waiter_.ending()) EndBySignal(sig);
  }
  // Ends the program as sig would: the terminal given back at once and
  // without waiting long for it, ProgramEnd thrown (in a destructor the
  // process ends by sig from here).
  [[noreturn]] void EndBySignal(int sig);

  // Bytes for the output, written together by the next Send.
  std::string& out() { return out_; }
  void Send() {
    Write(out_);
    out_.clear();
  }
  // Writes all of bytes, or what an output that is gone still takes. While
  // the output waits, signals are watched: one that ends the program ends it
  // from here (ProgramEnd); the others wait in the waiter's events.
  void Write(std::string_view bytes);
  // Writes bytes to another description of the terminal (the typing's
  // echo on the keys' terminal), or what a terminal that is gone takes, as
  // Write does; while the terminal is given back, without waiting long.
  void WriteEcho(int fd, std::string_view bytes);
  // Why a write of the program's output failed, the first time (an errno
  // value: a full disk, a file that cannot be written); 0 when none did.
  int output_error() const { return output_error_; }

  // The terminal given back for a while (a stop), with the last frame, and
  // taken again: the changes made once more.
  void GiveBackForAWhile();
  void TakeBack();
  // The terminal back for good, idempotent. may_throw: false in a
  // destructor, where a signal that ends the program while the terminal is
  // given back ends the process from here.
  void GiveBack(bool may_throw);

 private:
  void NoteFailure(WriteEnd end);
  // The bytes that give the terminal back, never waiting long for one that
  // takes nothing; false when not all of them went out. Throws nothing: a
  // signal that ends the program is put in `ending` and ends the write.
  bool WriteGivingBack(std::string_view bytes, int& ending);

  int input_fd_;
  int output_fd_;
  int inherited_output_fd_;
  // What WriteAll may take for granted of the output's description.
  Blocking output_blocking_ = Blocking::kAsk;
  bool input_is_terminal_;
  bool output_is_terminal_;
  bool released_ = false;
  // Inside Write: a signal must not draw or stop in the middle of it.
  bool writing_ = false;
  // A write that gave the terminal back stopped part way: the terminal may
  // be inside a sequence.
  bool cut_short_ = false;
  // The last frame is being made, or the program ends by a signal: a write
  // elsewhere (the echo) must not wait long or end the program itself.
  bool giving_back_ = false;
  bool ending_ = false;
  bool for_good_ = false;
  int output_error_ = 0;
  bool may_throw_ = true;
  std::size_t cooked_input_ = 0;
  bool cooked_line_feed_is_enter_ = false;
  Farewell farewell_;
  UndoStack undo_;
  SignalWatch signals_;
  device::Waiter waiter_;
  std::string out_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_SESSION_H_
