#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#ifndef ASTAVOLTRIX_BINARY
#define ASTAVOLTRIX_BINARY ""
#endif

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// What the stand-in shell tells the harness, one record per write (a pipe
// keeps writes of this size whole).
struct Report {
  char kind;  // 'P' program started (pid), 'F' could not start (errno),
              // 'S' stopped (signal), 'C' continued, 'X' ended (wait status)
  int value;
};

// A write cut short by a signal is tried again; another error drops the record.
void WriteReport(int fd, char kind, int value) {
  Report report{kind, value};
  while (write(fd, &report, sizeof report) < 0 && errno == EINTR) {
  }
}

// Closes every descriptor from 3 up but the two given.
void CloseAllExcept(int a, int b) {
  // The two are put in ascending order so that the gaps between them can be closed in one pass:
  // keeping 8 and 5 closes 3-4, 6-7 and then 9 upwards.
  if (a > b) std::swap(a, b);
  unsigned next = 3;
  for (int keep : {a, b}) {
    if (keep >= static_cast<int>(next)) {
      if (keep > static_cast<int>(next)) close_range(next, keep - 1, 0);
      next = keep + 1;
    }
  }
  close_range(next, ~0U, 0);
}

// Set in the handler and read in the shell's wait loop, hence volatile sig_atomic_t.
volatile sig_atomic_t hangup_seen = 0;
void OnHangup(int) { hangup_seen = 1; }

// The session leader, a forked copy of the test that never returns: it
// starts the program as its foreground job and waits for it, like a shell.
// Only async-signal-safe calls: the test may have threads.
[[noreturn]] void RunStandInShell(int master, int slave, int report_fd, int exec_error_fd,
                                  bool own_group, char* const* argv, char* const* envp) {
  // With a copy of the master left open here, closing the test's own would not hang up the
  // terminal.
  close(master);
  if (login_tty(slave) < 0) {  // setsid, TIOCSCTTY, fds 0-2
    WriteReport(report_fd, 'F', errno);
    _exit(127);
  }
  // Descriptors of the test (other terminals' masters among them) must not
  // stay open in here.
  CloseAllExcept(report_fd, exec_error_fd);
  // An interactive shell ignores the terminal's signals meant for its jobs.
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) signal(sig, SIG_IGN);
  // Processes the program leaves behind come to this shell, not to an init
  // that may never reap them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  struct sigaction hangup = {};
  hangup.sa_handler = OnHangup;  // no SA_RESTART: waitpid returns EINTR
  sigaction(SIGHUP, &hangup, nullptr);

  pid_t program = fork();
  if (program < 0) {
    WriteReport(report_fd, 'F', errno);
    _exit(127);
  }
  if (program == 0) {
    if (own_group) {
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());  // SIGTTOU is still ignored here
    }
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    // Ignored signals stay ignored across execve, so without this the program would start deaf to
    // Ctrl+C and Ctrl+Z. The calls for SIGKILL and SIGSTOP fail without effect.
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited through execve as well, and the test's thread may have had
    // signals blocked.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    close(report_fd);
    execve(argv[0], argv, envp);
    int error = errno;
    // Reached when execve has failed. On success the descriptor closes by its close-on-exec flag,
    // and the test reads end of file instead of an errno.
    while (write(exec_error_fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
  }
  if (own_group) {
    // Parent and child both set the group, because either may run first: the program must not read
    // the terminal from the background, and the shell must not signal a group that does not exist
    // yet.
    setpgid(program, program);
    tcsetpgrp(STDIN_FILENO, program);
  }
  // Signals for the program's group; without a group of its own, for it.
  const pid_t target = own_group ? -program : program;
  // The shell's copy has to go, or the test would wait in vain for the end of file that means a
  // successful exec.
  close(exec_error_fd);
  WriteReport(report_fd, 'P', program);
  // Holding no descriptor of the terminal lets the master see end of file
  // when the program's last one closes; the terminal stays this session's.
  int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  if (null > 2) close(null);

  for (;;) {
    int status = 0;
    // WUNTRACED and WCONTINUED make waitpid return for stops and continues too, not just for the
    // end.
    pid_t got = waitpid(program, &status, WUNTRACED | WCONTINUED);
    if (got < 0) {
      if (errno != EINTR) _exit(1);
      if (hangup_seen) {  // the terminal vanished: pass it on, as a shell does
        // Cleared before the signals go out, so that a hangup arriving meanwhile is noticed on the
        // next round.
        hangup_seen = 0;
        kill(target, SIGHUP);
        // A stopped program cannot act on SIGHUP until it is continued.
        kill(target, SIGCONT);
      }
      continue;
    }
    if (WIFSTOPPED(status)) {
      WriteReport(report_fd, 'S', WSTOPSIG(status));
    } else if (WIFCONTINUED(status)) {
      WriteReport(report_fd, 'C', 0);
    } else {
      WriteReport(report_fd, 'X', status);
      break;
    }
  }
  // What the kernel would do as this controlling process exits, done first
  // so that what the program left in its group can be reaped here; within
  // a second, after which the rest goes on without a parent.
  kill(target, SIGHUP);
  kill(target, SIGCONT);
  struct sigaction alarm_action = {};
  alarm_action.sa_handler = OnHangup;  // any handler: it only has to interrupt
  sigaction(SIGALRM, &alarm_action, nullptr);
  alarm(1);
  int status;
  // Ends when no child is left (ECHILD) or when the alarm interrupts the wait (EINTR); waitpid
  // returns -1 for both.
  while (waitpid(-1, &status, 0) > 0) {
  }
  _exit(0);
}

// Rounds up, so that a remaining 0.3 ms becomes a poll of 1 ms and not a busy loop of zero
// timeouts. A time already past becomes 0, because poll takes a negative timeout as "wait for
// ever".
int Millis(Clock::duration duration) {
  auto ms = std::chrono::ceil<milliseconds>(duration).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

// Encodes one code point in one to four bytes. U+00E9 takes the second branch: 0xE9 >> 6 is 3,
// giving 0xC3, and the low six bits 0x29 give 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Makes the null-terminated array that execve wants. The pointers lead into the strings
// themselves, so these must outlive the array and stay unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// With an emulator set, it becomes argv[0] and the program its first argument. An environment
// variable that is set but empty counts as not set.
std::vector<std::string> ProgramCommand() {
  std::vector<std::string> argv;
  if (const char* emulator = std::getenv("ASTAVOLTRIX_EMULATOR"); emulator && *emulator) {
    argv.push_back(emulator);
  }
  const char* program = std::getenv("ASTAVOLTRIX_PROGRAM");
  argv.push_back(program && *program ? program : ASTAVOLTRIX_BINARY);
  return argv;
}

bool ProgramSanitized() {
#if defined(__SANITIZE_ADDRESS__)
  // Building the tests themselves with the address sanitizer settles the question; otherwise the
  // environment has to say "1".
  return true;
#else
  const char* sanitized = std::getenv("ASTAVOLTRIX_PROGRAM_SANITIZED");
  return sanitized && std::string_view(sanitized) == "1";
#endif
}

// `exec` replaces the shell by the program, so that no extra process stays between them. The
// quotes keep a path with blanks in one word.
std::string ProgramShellCommand() {
  std::string command = "exec";
  for (const std::string& word : ProgramCommand()) command += " '" + word + "'";
  return command;
}

void PrintTo(const ExitStatus& status, std::ostream* os) {
  if (status.signaled) {
    *os << "signal " << status.signal << " (" << strsignal(status.signal) << ")";
  } else {
    *os << "exit " << status.code;
  }
}

// Writes the four flag words and then the control characters in hex, joined by colons as `stty -g`
// does. Two settings can so be compared as strings.
std::string FormatTermios(const termios& settings) {
  char text[64];
  std::snprintf(text, sizeof text, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(settings.c_iflag),
                static_cast<unsigned long>(settings.c_oflag),
                static_cast<unsigned long>(settings.c_cflag),
                static_cast<unsigned long>(settings.c_lflag));
  std::string out = text;
  for (int i = 0; i < NCCS; ++i) {
    std::snprintf(text, sizeof text, ":%lx", static_cast<unsigned long>(settings.c_cc[i]));
    out += text;
  }
  return out;
}

PtyTerminal::PtyTerminal() {
  // The emulator's own answers, such as cursor position reports, are queued as if typed. The sink
  // holds `this`, so the object must stay at its address.
  vterm_.set_answer_sink([this](std::string_view answer) {
    if (!drop_answers_) pending_input_ += answer;
  });
}

PtyTerminal::~PtyTerminal() {
  // Comes before the closes, since KillAll still pumps both descriptors while it waits for the
  // program's end.
  KillAll();
  if (master_ >= 0) close(master_);
  if (reports_ >= 0) close(reports_);
}

// Changes the screen without the program: the bytes skip output_ and the kitty scanner, and
// answers they provoke are dropped because the program asked for nothing.
void PtyTerminal::Inject(std::string_view bytes) {
  drop_answers_ = true;
  vterm_.Feed(bytes);
  drop_answers_ = false;
}

::testing::AssertionResult PtyTerminal::Start(const PtyOptions& options) {
  if (leader_pid_ > 0) return ::testing::AssertionFailure() << "Start called twice";
  answer_kitty_query_ = options.answer_kitty_query;
  if (options.vga_palette) {
    for (int ansi = 0; ansi < 16; ++ansi) {
      // The emulator's palette is indexed by ANSI number and kVgaPalette by VGA number, hence the
      // conversion.
      const Rgb rgb = kVgaPalette[AnsiToVga(ansi)];
      vterm_.SetPaletteColour(ansi, rgb.red, rgb.green, rgb.blue);
    }
  }
  vterm_.set_bold_is_bright(options.bold_is_bright);
  if (options.default_colours) {
    const auto& [fg, bg] = *options.default_colours;
    vterm_.SetDefaultColours(fg.red, fg.green, fg.blue, bg.red, bg.green, bg.blue);
  }
  if (options.rows != rows() || options.columns != columns()) {
    vterm_.Resize(options.rows, options.columns);
  }

  std::vector<std::string> argv = options.argv;
  if (argv.empty()) argv = ProgramCommand();
  // The environment is built from these entries, not copied from the test's, so that a run does
  // not depend on the caller's shell. The sanitizer settings come next and options.env last, so a
  // test's own entry wins.
  std::map<std::string, std::string> environment = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/local/bin:/usr/bin:/bin"}};
  // The sanitizers' settings of a sanitized test run reach the program too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment[name] = value;
  }
  for (const auto& [name, value] : options.env) {
    if (value) {
      environment[name] = *value;
    } else {
      // An entry without a value removes the variable, which is how a test runs the program
      // without TERM, for example.
      environment.erase(name);
    }
  }
  std::vector<std::string> envp;
  for (const auto& [name, value] : environment) envp.push_back(name + "=" + value);
  // Prepared before the fork: the child of a process with threads must not allocate memory.
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> envp_pointers = Pointers(envp);

  // Given to openpty, so the program finds the right size at its first query, with no resize
  // needed.
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) < 0) {
    return ::testing::AssertionFailure() << "openpty: " << std::strerror(errno);
  }
  // Other programs the test executes must not inherit the master and keep the terminal alive.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);  // login_tty's dup2 clears it on 0-2
  slave_path_ = ptsname(master_) ? ptsname(master_) : "";
  // Taken before the fork, thus before the program can change a setting.
  if (auto settings = Termios()) initial_termios_ = FormatTermios(*settings);

  int report_pipe[2];
  int exec_pipe[2];
  if (pipe2(report_pipe, O_CLOEXEC) < 0) {
    close(slave);
    return ::testing::AssertionFailure() << "pipe: " << std::strerror(errno);
  }
  if (pipe2(exec_pipe, O_CLOEXEC) < 0) {
    close(slave);
    close(report_pipe[0]);
    close(report_pipe[1]);
    return ::testing::AssertionFailure() << "pipe: " << std::strerror(errno);
  }
  leader_pid_ = fork();
  if (leader_pid_ == 0) {
    close(report_pipe[0]);
    close(exec_pipe[0]);
    RunStandInShell(master_, slave, report_pipe[1], exec_pipe[1], !options.orphaned_group,
                    argv_pointers.data(), envp_pointers.data());
  }
  // Saved at once, because the closes below may overwrite errno.
  int fork_error = errno;
  // The parent has to give up its copies: an open slave would keep the master from reaching end of
  // file, and open write ends would do the same to the two pipes.
  close(slave);
  close(report_pipe[1]);
  close(exec_pipe[1]);
  reports_ = report_pipe[0];
  if (leader_pid_ < 0) {
    close(exec_pipe[0]);
    return ::testing::AssertionFailure() << "fork: " << std::strerror(fork_error);
  }
  // ReadMaster reads until EAGAIN and FlushInput writes until EAGAIN; on a blocking descriptor
  // both could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  // The program's pid first; then the exec pipe closes unread on success.
  Report first = {};
  pollfd wait_report = {reports_, POLLIN, 0};
  bool got_report = poll(&wait_report, 1, Millis(kDefaultTimeout)) > 0 &&
                    read(reports_, &first, sizeof first) == sizeof first;
  int exec_error = 0;
  pollfd wait_exec = {exec_pipe[0], POLLIN, 0};
  // The poll wakes in both cases: after a successful exec the read returns 0 at end of file, after
  // a failed one it returns the errno. A full-sized read therefore means failure.
  bool exec_failed = got_report && first.kind == 'P' &&
                     poll(&wait_exec, 1, Millis(kDefaultTimeout)) > 0 &&
                     read(exec_pipe[0], &exec_error, sizeof exec_error) == sizeof exec_error;
  close(exec_pipe[0]);
  // Kept blocking for the first record; from here on ReadReports drains the pipe until nothing is
  // left.
  fcntl(reports_, F_SETFL, fcntl(reports_, F_GETFL) | O_NONBLOCK);
  if (!got_report) {
    KillAll();
    return ::testing::AssertionFailure() << "the stand-in shell did not report";
  }
  if (first.kind != 'P') {
    KillAll();
    return ::testing::AssertionFailure() << "cannot start: " << std::strerror(first.value);
  }
  program_pid_ = first.value;
  if (exec_failed) {
    // The child that could not execute exits with 127; waiting collects its end and the shell's.
    WaitForExit(kDefaultTimeout);
    return ::testing::AssertionFailure()
           << "cannot execute " << argv[0] << ": " << std::strerror(exec_error);
  }
  return ::testing::AssertionSuccess();
}

void PtyTerminal::Send(std::string_view bytes) {
  // Appended behind answers still queued, so the program reads the bytes in the order they arose.
  pending_input_.append(bytes);
  FlushInput();
  // A full input queue (a program that does not read) must not hang the
  // test: keep reading its output while waiting, within the timeout.
  auto deadline = Clock::now() + kDefaultTimeout;
  while (!pending_input_.empty() && master_ >= 0 && Clock::now() < deadline) {
    if (!PumpOnce(milliseconds{20})) break;
  }
}

// Writes as much as the terminal takes. On EAGAIN the rest stays queued, and PumpOnce then polls
// for POLLOUT to go on with it.
void PtyTerminal::FlushInput() {
  while (!pending_input_.empty() && master_ >= 0) {
    ssize_t written = write(master_, pending_input_.data(), pending_input_.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) pending_input_.clear();  // nobody left to read it
      return;
    }
    pending_input_.erase(0, static_cast<std::size_t>(written));
  }
}

// The exit status alone is not enough: it comes through its own pipe and may overtake output that
// is still unread.
bool PtyTerminal::Finished() const {
  return exit_status_.has_value() && (master_eof_ || master_ < 0);
}

// One round of poll, read and write. False means that no descriptor is left to wait for; a timeout
// or an interrupted poll returns true, so callers must check their own deadline.
bool PtyTerminal::PumpOnce(milliseconds timeout) {
  pollfd fds[2];
  int count = 0;
  int master_index = -1;
  if (master_ >= 0 && !master_eof_) {
    master_index = count;
    // POLLOUT is asked for just while input waits. A terminal is writable nearly all the time, and
    // poll would otherwise return at once and spin.
    fds[count++] = {master_, static_cast<short>(POLLIN | (pending_input_.empty() ? 0 : POLLOUT)),
                    0};
  }
  if (reports_ >= 0) fds[count++] = {reports_, POLLIN, 0};
  if (count == 0) return false;
  int ready = poll(fds, count, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  // Tests for a nonzero revents and not for POLLIN, so that a hangup without data also reaches
  // ReadMaster, which then records the end.
  if (master_index >= 0 && fds[master_index].revents != 0) ReadMaster();
  ReadReports();
  // Sends answers that the output just read has provoked.
  FlushInput();
  return true;
}

void PtyTerminal::ReadMaster() {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      Feed(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    master_eof_ = true;  // EIO: no process holds the slave any more
    return;
  }
}

void PtyTerminal::ReadReports() {
  if (reports_ < 0) return;
  Report report;
  for (;;) {
    ssize_t got = read(reports_, &report, sizeof report);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) {  // the stand-in shell is gone
      close(reports_);
      reports_ = -1;
      return;
    }
    // Also the way out when the pipe is empty for now: read gives -1 with EAGAIN.
    if (got != sizeof report) return;
    // 'P' and 'F' need no case, since Start has already taken the first record.
    switch (report.kind) {
      case 'S':
        stopped_ = true;
        break;
      case 'C':
        stopped_ = false;
        ++continued_count_;
        break;
      case 'X':
        stopped_ = false;
        if (WIFSIGNALED(report.value)) {
          exit_status_ = Killed(WTERMSIG(report.value));
        } else {
          exit_status_ = Exited(WEXITSTATUS(report.value));
        }
        break;
    }
  }
}

void PtyTerminal::Feed(const char* bytes, std::size_t size) {
  // The raw bytes are kept as well; WaitForQuiet watches this size to notice new output.
  output_.append(bytes, size);
  // Bytes go to libvterm up to the end of each kitty sequence before that
  // sequence is answered, so that answers leave in the order asked.
  std::size_t fed = 0;
  for (std::size_t i = 0; i < size; ++i) {
    Scan before = scan_;
    ScanKitty(bytes[i]);
    // True at the final byte of a CSI; a cancelled one has left csi_ empty. For "\x1b[6n\x1b[?u"
    // the emulator gets the first four bytes and queues its cursor report before the kitty query
    // is seen and answered.
    if (before == Scan::kCsi && scan_ == Scan::kGround && !csi_.empty()) {
      vterm_.Feed(std::string_view(bytes + fed, i + 1 - fed));
      fed = i + 1;
      HandleIgnored(csi_);
    }
  }
  vterm_.Feed(std::string_view(bytes + fed, size - fed));
}

// Keeps its state in scan_ and csi_ between calls, so a sequence split over two reads is still
// recognised. csi_ collects what follows "\x1b[", final byte included: "\x1b[>1u" leaves ">1u".
void PtyTerminal::ScanKitty(char byte) {
  auto c = static_cast<unsigned char>(byte);
  // Esc starts a new sequence from whatever state, dropping an unfinished one.
  if (c == 0x1b) {
    scan_ = Scan::kEscape;
    return;
  }
  switch (scan_) {
    case Scan::kGround:
      return;
    case Scan::kEscape:
      if (c == '[') {
        scan_ = Scan::kCsi;
        csi_.clear();
      } else {
        scan_ = Scan::kGround;
      }
      return;
    case Scan::kCsi:
      if (c == 0x18 || c == 0x1a) {  // CAN, SUB cancel the sequence
        scan_ = Scan::kGround;
        csi_.clear();
      } else if (c >= 0x20 && c <= 0x3f) {
        csi_ += byte;
      } else if (c >= 0x40 && c <= 0x7e) {
        csi_ += byte;
        scan_ = Scan::kGround;
      }
      // Other control bytes inside a CSI are executed and do not end it.
      return;
  }
}

void PtyTerminal::HandleIgnored(std::string_view csi) {
  const char leader = csi.front();
  // Cuts off the leader and the final byte: "?6c" gives "6". For a lone final byte such as "H" the
  // length wraps to a huge value, but substr then starts at the end and gives an empty string.
  const std::string_view params = csi.substr(1, csi.size() - 2);
  // The leader is required because a plain "\x1b[u" is another sequence, which restores the
  // cursor.
  if (csi.back() == 'u' && (leader == '?' || leader == '>' || leader == '<' || leader == '=')) {
    HandleKitty(leader, params);
  } else if (csi.back() == 'c' && leader == '?') {
    // Only its first number matters here: the size, 0 for the default.
    linux_cursor_size_ = std::atoi(std::string(params.substr(0, params.find(';'))).c_str());
  }
}

void PtyTerminal::HandleKitty(char leader, std::string_view params) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    std::string_view number = params.substr(start, end - start);
    // An empty number becomes -1, so that `arg` can tell it from a written 0 and use the fallback.
    // Empty `params` still make one such entry.
    numbers.push_back(number.empty() ? -1 : std::atoi(std::string(number).c_str()));
    start = end + 1;
  }
  auto arg = [&](std::size_t i, int fallback) {
    return i < numbers.size() && numbers[i] >= 0 ? numbers[i] : fallback;
  };
  switch (leader) {
    case '?':
      // Counted even when the answer is switched off, so a test can see that the program asked.
      ++kitty_queries_;
      if (answer_kitty_query_) {
        pending_input_ += "\x1b[?" + std::to_string(kitty_flags_) + "u";
      }
      break;
    case '>':
      // The old flags are pushed, not the new ones: from flags 0, ">1u" pushes 0 and sets 1, and a
      // later "<u" brings back 0.
      kitty_stack_.push_back(kitty_flags_);
      kitty_flags_ = arg(0, 0);
      break;
    case '<':
      for (int n = arg(0, 1); n > 0; --n) {
        if (kitty_stack_.empty()) {  // popping past the bottom resets all
          kitty_flags_ = 0;
          break;
        }
        kitty_flags_ = kitty_stack_.back();
        kitty_stack_.pop_back();
      }
      break;
    case '=': {
      int flags = arg(0, 0);
      // The second number picks the way to apply the flags: replace (also when it is missing), add
      // or remove. With flags 5, "=1;3u" gives 5 & ~1 = 4.
      switch (arg(1, 1)) {
        case 1:
          kitty_flags_ = flags;
          break;
        case 2:
          kitty_flags_ |= flags;
          break;
        case 3:
          kitty_flags_ &= ~flags;
          break;
      }
      break;
    }
  }
}

::testing::AssertionResult PtyTerminal::WaitFor(const std::function<bool()>& done,
                                                milliseconds timeout, std::string_view what) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Asked before the deadline is looked at, so a condition that already holds succeeds even with
    // a timeout of 0, and output from the last pump still counts.
    if (done()) return ::testing::AssertionSuccess();
    auto now = Clock::now();
    bool over = Finished();
    if (now >= deadline || over) {
      std::ostringstream message;
      message << "waited for " << what;
      if (over) {
        message << " but the program ended (";
        PrintTo(*exit_status_, &message);
        message << ")";
      } else {
        message << " for " << timeout.count() << " ms";
      }
      return ::testing::AssertionFailure() << message.str() << "\n" << ScreenDump();
    }
    // At most 50 ms at a time, so `done` is asked again even if it depends on something that does
    // not wake the poll.
    auto slice = std::min<Clock::duration>(deadline - now, milliseconds{50});
    if (!PumpOnce(milliseconds{Millis(slice)})) {
      // Nothing can change any more; let the loop report it.
      if (!done())
        return ::testing::AssertionFailure()
               << "waited for " << what << " but the terminal is closed\n"
               << ScreenDump();
    }
  }
}

::testing::AssertionResult PtyTerminal::WaitForText(std::string_view text, milliseconds timeout) {
  std::string owned(text);
  return WaitFor(
      [&] {
        for (int row = 1; row <= rows(); ++row) {
          // The search stays within one row: text that wraps onto the next row is not found.
          if (Row(row).find(owned) != std::string::npos) return true;
        }
        return false;
      },
      timeout, "\"" + owned + "\" on the screen");
}

::testing::AssertionResult PtyTerminal::WaitForRow(int row, std::string_view text,
                                                   milliseconds timeout) {
  std::string owned(text);
  return WaitFor([&] { return Row(row).find(owned) != std::string::npos; }, timeout,
                 "\"" + owned + "\" on row " + std::to_string(row));
}

::testing::AssertionResult PtyTerminal::WaitForQuiet(milliseconds quiet, milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  std::size_t seen = output_.size();
  auto quiet_since = Clock::now();
  for (;;) {
    auto now = Clock::now();
    // New output restarts the quiet time: with `quiet` at 100 ms and bytes arriving after 80 ms,
    // success comes no earlier than 180 ms. A program that has ended counts as quiet.
    if (output_.size() != seen) {
      seen = output_.size();
      quiet_since = now;
    }
    if (now - quiet_since >= quiet || Finished()) return ::testing::AssertionSuccess();
    if (now >= deadline) {
      return ::testing::AssertionFailure() << "output went on for " << timeout.count() << " ms\n"
                                           << ScreenDump();
    }
    // Sleeps until the quiet time would be complete or the deadline comes, whichever is sooner.
    auto slice = std::min<Clock::duration>(quiet_since + quiet - now, deadline - now);
    if (!PumpOnce(milliseconds{Millis(slice)})) return ::testing::AssertionSuccess();
  }
}

void PtyTerminal::Pump(milliseconds duration) {
  auto deadline = Clock::now() + duration;
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    if (!PumpOnce(milliseconds{Millis(deadline - now)})) return;
  }
}

std::optional<ExitStatus> PtyTerminal::WaitForExit(milliseconds timeout) {
  // No value means that nothing was started, or that the end did not come in time.
  if (leader_pid_ <= 0) return std::nullopt;
  if (!WaitFor([&] { return exit_status_.has_value(); }, timeout, "the end")) {
    return std::nullopt;
  }
  // The end is reported on another channel than the output: read what the
  // program wrote before it, until the slave closes (a process the program
  // left behind may hold it: then only briefly).
  WaitFor([&] { return master_eof_ || master_ < 0; }, milliseconds{200}, "end of output");
  if (leader_pid_ > 0) {
    int status;
    auto deadline = Clock::now() + kDefaultTimeout;
    while (waitpid(leader_pid_, &status, WNOHANG) == 0 && Clock::now() < deadline) {
      usleep(1000);
    }
  }
  return exit_status_;
}

::testing::AssertionResult PtyTerminal::WaitForStopped(milliseconds timeout) {
  return WaitFor([&] { return stopped_; }, timeout, "the program to stop");
}

::testing::AssertionResult PtyTerminal::WaitForContinued(milliseconds timeout) {
  // Succeeds immediately while no stop has been read, so a test should see WaitForStopped succeed
  // first.
  return WaitFor([&] { return !stopped_; }, timeout, "the program to continue");
}

void PtyTerminal::Signal(int signal) {
  // Once the end is reported the pid may belong to another process, so nothing is sent. The signal
  // goes to the program alone, not to its group.
  if (program_pid_ > 0 && !exit_status_) kill(program_pid_, signal);
}

void PtyTerminal::Resize(int rows, int columns) {
  vterm_.Resize(rows, columns);
  if (master_ < 0) return;
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the foreground group when the size changes. After CloseMaster
  // just the emulated screen is resized.
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::CloseMaster() {
  if (master_ < 0) return;
  ReadMaster();
  close(master_);
  master_ = -1;
  pending_input_.clear();
}

void PtyTerminal::KillAll() {
  if (leader_pid_ <= 0) return;
  if (program_pid_ > 0 && !exit_status_) {
    // The program is killed and not the shell, which then reports the end and cleans up by itself;
    // SIGKILL works on a stopped program too.
    kill(program_pid_, SIGKILL);
    WaitFor([&] { return exit_status_.has_value(); }, kDefaultTimeout, "the killed program");
  }
  int status;
  auto deadline = Clock::now() + kDefaultTimeout;
  while (waitpid(leader_pid_, &status, WNOHANG) == 0) {
    // The shell normally exits soon after the program; it is killed only when it outlasts the
    // timeout.
    if (Clock::now() >= deadline) {
      kill(leader_pid_, SIGKILL);
      waitpid(leader_pid_, &status, 0);
      break;
    }
    usleep(1000);
  }
  // Makes a second call, such as the destructor's, return at once.
  leader_pid_ = -1;
}

int PtyTerminal::rows() const { return vterm_.rows(); }

int PtyTerminal::columns() const { return vterm_.columns(); }

e2e::Cell PtyTerminal::Cell(int row, int column) const {
  e2e::Cell cell;
  const std::optional<VTermScreenCell> found = vterm_.RawCell(row, column);
  if (!found) return cell;
  const VTermScreenCell& raw = *found;
  // libvterm marks the right half of a wide character with -1. Its text is empty, so Row does not
  // hold the character twice.
  if (raw.chars[0] == static_cast<uint32_t>(-1)) {
    cell.text.clear();
    cell.width = 0;
  } else if (raw.chars[0] != 0) {
    cell.text.clear();
    // One cell may hold a base character followed by combining ones; a 0 ends the list early.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      AppendUtf8(cell.text, raw.chars[i]);
    }
    cell.width = raw.width;
  }
  auto convert = [&](VTermColor colour, bool foreground) {
    Colour out;
    if ((foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) ||
        (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour))) {
      out.kind = Colour::Kind::kDefault;
    } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
      out.kind = Colour::Kind::kIndexed;
      out.index = colour.indexed.idx;
    } else {
      out.kind = Colour::Kind::kRgb;
    }
    // Has to come after the kind is decided, because it overwrites the colour with the RGB value
    // shown.
    colour = vterm_.Shown(colour);
    out.rgb = {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    return out;
  };
  cell.fg = convert(raw.fg, true);
  cell.bg = convert(raw.bg, false);
  cell.bold = raw.attrs.bold;
  cell.underline = raw.attrs.underline != 0;
  cell.italic = raw.attrs.italic;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  return cell;
}

// Joins the cells' texts, so an offset in the string need not be the column: a wide character
// fills two columns and multi-byte UTF-8 takes several chars.
std::string PtyTerminal::Row(int row) const {
  std::string text;
  for (int column = 1; column <= columns(); ++column) text += Cell(row, column).text;
  return text;
}

std::string PtyTerminal::RowTrimmed(int row) const {
  std::string text = Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CursorState PtyTerminal::Cursor() const {
  const testing_support::VtermScreen::Cursor shown = vterm_.cursor();
  CursorState cursor;
  cursor.row = shown.row;
  cursor.column = shown.column;
  cursor.visible = shown.visible;
  cursor.blinking = shown.blinking;
  // Relies on CursorShape using the same numbers as the emulator.
  cursor.shape = static_cast<CursorShape>(shown.shape);
  // Comes from HandleIgnored and not from the emulator's cursor.
  cursor.linux_size = linux_cursor_size_;
  return cursor;
}

std::string PtyTerminal::ScreenDump() const {
  std::ostringstream out;
  CursorState cursor = Cursor();
  out << "screen " << rows() << "x" << columns() << ", cursor " << cursor.row << ","
      << cursor.column << (cursor.visible ? " shown" : " hidden") << ":\n";
  for (int row = 1; row <= rows(); ++row) {
    char number[24];
    std::snprintf(number, sizeof number, "%2d|", row);
    out << number << RowTrimmed(row) << "\n";
  }
  return out.str();
}

std::optional<termios> PtyTerminal::Termios() const {
  termios settings;
  // On Linux tcgetattr on the master gives the settings of the slave, so no slave has to be
  // opened. After CloseMaster there is no value.
  if (master_ < 0 || tcgetattr(master_, &settings) < 0) return std::nullopt;
  return settings;
}

std::string PtyTerminal::TermiosSnapshot() const {
  auto settings = Termios();
  return settings ? FormatTermios(*settings) : "";
}

bool PtyTerminal::InRawMode() const {
  auto settings = Termios();
  // Line editing and echo must both be off; one of them left on gives false.
  return settings && (settings->c_lflag & (ICANON | ECHO)) == 0;
}

// Lets a separate process read the settings, through the slave's path and not through the master
// as Termios does. An empty result stands for a failure on the way.
std::string PtyTerminal::RunStty() const {
  if (slave_path_.empty()) return "";
  int out[2];
  if (pipe2(out, O_CLOEXEC) < 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    // O_NOCTTY: the slave must not become this process's terminal.
    int slave = open(slave_path_.c_str(), O_RDONLY | O_NOCTTY);
    if (slave < 0) _exit(126);
    // dup2 clears close-on-exec on the copies, so stty keeps its input and output.
    dup2(slave, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    char stty[] = "/bin/stty";
    char g[] = "-g";
    char* argv[] = {stty, g, nullptr};
    char* envp[] = {nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  // Otherwise the read below would not see end of file once stty has exited.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return "";
  }
  std::string text;
  char buffer[512];
  pollfd wait = {out[0], POLLIN, 0};
  while (poll(&wait, 1, Millis(kDefaultTimeout)) > 0) {
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  auto deadline = Clock::now() + kDefaultTimeout;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {  // stuck: it is ours to end
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  // Output is used only after a clean exit: failing to open the slave (126), to execute stty (127)
  // or being killed gives an empty string.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace e2e
