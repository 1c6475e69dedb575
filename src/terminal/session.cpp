#include "terminal/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "errors/program_end.h"
#include "terminal/left_bytes.h"
#include "terminal/raw_mode.h"
#include "terminal/write_all.h"

namespace terminal {
namespace {

// A program on its way out waits no longer than this for a terminal to take
// the bytes that restore it: long enough for one that reads again at once,
// short enough that one that reads nothing does not keep the program alive.
constexpr device::Micros kRestorePatience = 300'000;

// A description of the output of its own, opened not to block: a write can
// then wait for the terminal and for the signal pipe together, while the
// description the shell shares with us keeps its own flags. Only for what
// can block (a terminal, a pipe), and only for an output the caller handed
// over for writing: one opened for reading only is used as given, and its
// writes fail as the caller meant them to. -1 where it is not opened again.
int OwnOutput(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return -1;
  struct stat found {};
  if (fstat(fd, &found) != 0 || !(S_ISCHR(found.st_mode) || S_ISFIFO(found.st_mode))) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own >= 0 && own <= 2) {
    const int moved = fcntl(own, F_DUPFD_CLOEXEC, 3);
    close(own);
    own = moved;
  }
  return own;
}

}  // namespace

Session::Session(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      inherited_output_fd_(output_fd),
      input_is_terminal_(isatty(input_fd) == 1),
      output_is_terminal_(isatty(output_fd) == 1) {
  // The signal pipe first, before anything else takes the low descriptors:
  // where few may be opened, the output's own description does without.
  signals_.Open();
  waiter_.set_signal_fd(signals_.fd(), SignalWatch::arrived());
  if (const int own = OwnOutput(output_fd); own >= 0) {
    output_fd_ = own;
    // Ours alone: its flags need not be asked before each write.
    output_blocking_ = Blocking::kNeverBlocks;
  }
}

Session::~Session() {
  // Its backend gives the terminal back with the last frame; this is for
  // a session that never had one.
  farewell_ = {};
  GiveBack(false);
  if (output_fd_ != inherited_output_fd_) close(output_fd_);
}

bool Session::EnterRawInput(bool keep_output_processing) {
  if (!input_is_terminal_) return true;
  const std::optional<CookedInput> cooked = EnterRawMode(input_fd_, undo_, keep_output_processing);
  if (!cooked) return false;
  cooked_input_ = cooked->count;
  cooked_line_feed_is_enter_ = cooked->line_feed_is_enter;
  return true;
}

void Session::WatchSignals(int crash_output_fd, std::string_view crash_line_end) {
  const int terminal = input_is_terminal_ ? input_fd_ : output_is_terminal_ ? output_fd_ : -1;
  signals_.Install(&undo_, crash_output_fd, crash_line_end, terminal);
  waiter_.set_signal_fd(signals_.fd(), SignalWatch::arrived());
}

void Session::NoteFailure(WriteEnd end) {
  if (end == WriteEnd::kGone && output_error_ == 0) output_error_ = errno != 0 ? errno : EIO;
}

void Session::Write(std::string_view bytes) {
  const bool outer = !writing_;
  writing_ = true;
  WriteEnd end;
  while ((end = WriteAll(output_fd_, bytes, -1, &waiter_, output_blocking_)) ==
         WriteEnd::kSignalled) {
    EndIfEnding();
  }
  NoteFailure(end);
  if (outer) writing_ = false;
}

void Session::WriteEcho(int fd, std::string_view bytes) {
  // While the terminal is given back nothing waits long for it, and the
  // signals are dealt with once it is given back.
  if (giving_back_ || ending_) {
    WriteAll(fd, bytes, DeadlineIn(kRestorePatience));
    return;
  }
  while (WriteAll(fd, bytes, -1, &waiter_) == WriteEnd::kSignalled) EndIfEnding();
}

bool Session::WriteGivingBack(std::string_view bytes, int& ending) {
  // A terminal that takes nothing for this long (its output stopped by flow
  // control, or nobody reading it) is given up on; text for a file or a
  // pipe is the program's output, and waits for as long as it takes.
  const device::Micros patience = output_is_terminal_ ? kRestorePatience : -1;
  while (!bytes.empty()) {
    const std::size_t before = bytes.size();
    const WriteEnd end = WriteAll(output_fd_, bytes, patience < 0 ? -1 : DeadlineIn(patience),
                                  &waiter_, output_blocking_);
    if (end == WriteEnd::kSignalled) {
      // Nothing may be thrown from here: the undo stack is half given back.
      // One that ends the program ends it once the rest is given back; the
      // others wait in the waiter's events.
      ending = waiter_.ending();
      if (ending != 0) break;
      continue;
    }
    NoteFailure(end);
    if (end != WriteEnd::kOutOfTime || bytes.size() == before) break;
  }
  cut_short_ = cut_short_ || !bytes.empty();
  return bytes.empty();
}

void Session::GiveBackForAWhile() {
  giving_back_ = true;
  if (farewell_.last_frame) farewell_.last_frame(out_);
  giving_back_ = false;
  // What the output holds (the last frame; for a text stream what came
  // after the last key wait, or the last line and the error report) and the
  // undos after it go out before the terminal's own settings are back:
  // then an XOFF typed meanwhile is a key like any other, not a stop.
  int ending = 0;
  undo_.Undo([this, &ending](std::string_view bytes) {
    out_ += bytes;
    const bool all = ending == 0 && WriteGivingBack(out_, ending);
    out_.clear();
    return all;
  });
  if (!out_.empty() && ending == 0) WriteGivingBack(out_, ending);
  out_.clear();
  if (ending != 0) EndBySignal(ending);
}

void Session::TakeBack() {
  cut_short_ = false;
  undo_.Redo([this](std::string_view bytes) {
    Write(bytes);
    return true;
  });
}

void Session::GiveBack(bool may_throw) {
  if (released_) return;
  for_good_ = true;
  if (farewell_.last_words) farewell_.last_words(out_);
  may_throw_ = may_throw;
  GiveBackForAWhile();
  undo_.Clear();
  released_ = true;
  signals_.Uninstall();
  waiter_.set_signal_fd(-1);
}

void Session::EndBySignal(int sig) {
  ending_ = true;
  for_good_ = true;
  if (!released_) {
    // Whatever else was on its way to the terminal stays unsent: the
    // terminal may read nothing, and the program ends now. A write cut
    // short may have left the terminal inside a sequence, which CAN ends.
    std::string bytes;
    if (writing_ || cut_short_) {
      bytes = "\x18";
    } else if (!undo_.given_back()) {
      if (farewell_.last_words) farewell_.last_words(out_);
      bytes = out_;
      if (farewell_.last_frame) farewell_.last_frame(bytes);
    }
    undo_.Undo(
        [&bytes](std::string_view undo) {
          bytes += undo;
          return true;
        },
        UndoStack::Settle::kNow);
    std::string_view rest = bytes;
    if (WriteAll(output_fd_, rest, DeadlineIn(kRestorePatience), nullptr, output_blocking_) ==
        WriteEnd::kOutOfTime) {
      // What a terminal took nothing of for that long is left for it.
      LeaveForTheTerminal(output_fd_, rest);
    }
    undo_.Clear();
    released_ = true;
    signals_.Uninstall();
    waiter_.set_signal_fd(-1);
  }
  // In a destructor nothing may be thrown; every owner of the program's
  // state has closed what it holds by then.
  if (!may_throw_) DieBySignal(sig);
  // The program ends as that signal would have ended it once every owner of
  // its state has closed what it holds.
  throw errors::ProgramEnd{128 + sig, sig};
}

}  // namespace terminal
