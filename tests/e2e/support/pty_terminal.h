#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_PTY_TERMINAL_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_PTY_TERMINAL_H_

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vterm_screen.h"
#include "terminal_colour.h"

namespace e2e {

using std::chrono::milliseconds;

// Long enough for a loaded machine, short enough that a hanging program
// fails its test quickly.
inline constexpr milliseconds kDefaultTimeout{3000};

// The program under test as an argv: the one built beside the tests, or the
// one the environment names in ASTAVOLTRIX_PROGRAM (another platform's
// build), run by ASTAVOLTRIX_EMULATOR when that is set (the path of
// qemu-aarch64).
std::vector<std::string> ProgramCommand();
// The same as one quoted shell command, for "sh -c" with redirections.
std::string ProgramShellCommand();
// Whether the program under test runs under AddressSanitizer: built with
// these tests under it, or another build's program that the environment
// says is (ASTAVOLTRIX_PROGRAM_SANITIZED=1).
bool ProgramSanitized();

// How the program under test is started.
struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // Empty: the program under test (ProgramCommand()) with no arguments.
  // argv[0] is run as a path; no search along PATH.
  std::vector<std::string> argv;
  // Changes to the environment, which otherwise is exactly
  // TERM=xterm-256color, LANG=C.UTF-8 and PATH=/usr/local/bin:/usr/bin:/bin
  // (no COLORTERM, nothing inherited). A value of std::nullopt removes the
  // variable: {{"COLORTERM", "truecolor"}, {"LANG", std::nullopt}}.
  std::map<std::string, std::optional<std::string>> env;
  // Answer the kitty keyboard protocol's query CSI ? u with CSI ? flags u,
  // as a terminal that speaks the protocol does. Off: the query goes
  // unanswered, as on a terminal that does not know it.
  bool answer_kitty_query = false;
  // Colours 0-15 of the terminal's palette are the VGA text colours
  // (ANSI order: ANSI 1 red shows #AA0000, ANSI 3 shows brown #AA5500).
  // Off: libvterm's own palette.
  bool vga_palette = true;
  // Bold text in colours 0-7 is shown in the bright colours 8-15, as many
  // terminals do.
  bool bold_is_bright = false;
  // The terminal's own colours (SGR 0, 39, 49), set before anything is
  // shown: {{0x20, 0x20, 0x20}, {0xFF, 0xFF, 0xFF}} is a light terminal.
  // None: libvterm's own (#F0F0F0 on black).
  std::optional<std::pair<Rgb, Rgb>> default_colours;
  // The program in the stand-in shell's own process group instead of a job
  // of its own, as `sh -c`, setsid or a remote shell leave a program: the
  // group is orphaned (its other member's parent is outside the session),
  // so the kernel discards the stop of SIGTSTP and sends no SIGCONT.
  bool orphaned_group = false;
};

// How the program ended.
struct ExitStatus {
  bool signaled = false;
  int code = 0;    // the exit status, when !signaled
  int signal = 0;  // the signal that ended it, when signaled
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
inline ExitStatus Exited(int code) { return {false, code, 0}; }
inline ExitStatus Killed(int signal) { return {true, 0, signal}; }
void PrintTo(const ExitStatus& status, std::ostream* os);  // "exit 0", "signal 15 (Terminated)"

// libvterm's cursor shapes.
enum class CursorShape { kBlock = 1, kUnderline = 2, kBarLeft = 3 };

struct CursorState {
  int row = 1;     // 1-based
  int column = 1;  // 1-based; stays on the last column after writing it
  bool visible = true;
  bool blinking = true;
  CursorShape shape = CursorShape::kBlock;
  // The Linux console's own cursor size (CSI ? n c), which libvterm does not
  // know: 0 is the console's default.
  int linux_size = 0;
};

// One character cell as the terminal shows it.
struct Cell {
  std::string text = " ";  // UTF-8; " " for an empty cell, "" for the right
                           // half of a double-width character
  int width = 1;
  Colour fg;
  Colour bg;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool blink = false;
  bool reverse = false;
};

// A program under test in a pseudo-terminal of its own, shown by libvterm.
//
//   PtyTerminal term;
//   ASSERT_TRUE(term.Start());
//   ASSERT_TRUE(term.WaitForText("Frequency"));
//   term.Send(keys::kEnter);
//   ASSERT_TRUE(term.WaitForRow(22, "Resistance"));
//   EXPECT_EQ(term.Cell(1, 1).fg.Vga(), 15);
//   term.Send(keys::Ctrl('c'));
//   EXPECT_EQ(term.WaitForExit(), Exited(0));
//
// The program runs as a job of a small stand-in shell: a session of its own
// with the pseudo-terminal as its controlling terminal, the program in its
// own foreground process group. So the kernel delivers SIGWINCH on Resize,
// SIGHUP when the terminal vanishes (forwarded like a shell does), and
// SIGTSTP stops the program even with the default action (a process group
// without a parent in its session would have it discarded).
//
// Nothing runs in the background: the terminal reads the program's output
// only inside WaitFor*, Pump, Send and the other calls that wait, and
// answers the program's queries (CSI c, CSI 6n, DECRQSS, ...) there. Every
// wait ends by its timeout; the destructor kills what is still running
// (SIGKILL, by process id, only the processes this object started).
class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Shows bytes as if written before the program starts (a shell's earlier
  // output): Inject("\x1b[25;1Hprompt$ ") leaves the cursor on row 25.
  // Answers they provoke are dropped.
  void Inject(std::string_view bytes);

  // Starts the program; fails when it cannot be executed.
  ::testing::AssertionResult Start(const PtyOptions& options = {});
  pid_t pid() const { return program_pid_; }

  // Writes bytes as a terminal sends the keys: Send("12"), Send(keys::kUp).
  // Send before the program has switched the terminal's mode is lost when
  // it switches with TCSAFLUSH; wait for its screen (or InRawMode) first.
  void Send(std::string_view bytes);

  // Reads and shows the program's output until `done` holds. On timeout, or
  // once the program has ended and can show nothing more, fails with
  // `what` and the screen.
  ::testing::AssertionResult WaitFor(const std::function<bool()>& done,
                                     milliseconds timeout = kDefaultTimeout,
                                     std::string_view what = "condition");
  // Somewhere on the screen (within one row).
  ::testing::AssertionResult WaitForText(std::string_view text,
                                         milliseconds timeout = kDefaultTimeout);
  // Within row `row` (1-based).
  ::testing::AssertionResult WaitForRow(int row, std::string_view text,
                                        milliseconds timeout = kDefaultTimeout);
  // Until the program has written nothing for `quiet` (its frame is done).
  ::testing::AssertionResult WaitForQuiet(milliseconds quiet = milliseconds{100},
                                          milliseconds timeout = kDefaultTimeout);
  // Reads and shows output for `duration`, whatever comes.
  void Pump(milliseconds duration);

  // Until the program ends; std::nullopt on timeout. Output written before
  // the end is shown first. EXPECT_EQ(term.WaitForExit(), Exited(0));
  std::optional<ExitStatus> WaitForExit(milliseconds timeout = kDefaultTimeout);
  std::optional<ExitStatus> exit_status() const { return exit_status_; }
  // Until the program is stopped (SIGTSTP, SIGSTOP), or continued again.
  ::testing::AssertionResult WaitForStopped(milliseconds timeout = kDefaultTimeout);
  ::testing::AssertionResult WaitForContinued(milliseconds timeout = kDefaultTimeout);
  bool stopped() const { return stopped_; }

  // Sends a signal to the program (its process, not its group).
  void Signal(int signal);
  // The terminal's new size: the kernel sends SIGWINCH to the program.
  void Resize(int rows, int columns);
  // The terminal window vanishes: the program gets SIGHUP, reads end of
  // file and its writes fail. Screen and output stay readable.
  void CloseMaster();

  // The screen. Rows and columns are 1-based, as the program counts them.
  int rows() const;
  int columns() const;
  // Row `row` as UTF-8 text, one character per cell, blanks included.
  std::string Row(int row) const;
  // The same without trailing blanks.
  std::string RowTrimmed(int row) const;
  e2e::Cell Cell(int row, int column) const;
  CursorState Cursor() const;
  // Rows with numbers and the cursor, for failure messages.
  std::string ScreenDump() const;

  // The alternate screen (CSI ? 1049 h) is shown.
  bool alt_screen() const { return vterm_.alt_screen(); }
  // The sounds of the bell (BEL bytes the terminal acted on).
  int bell_count() const { return vterm_.bell_count(); }
  // Every byte the program wrote, in order: for byte counts of a frame.
  const std::string& output() const { return output_; }
  std::string OutputSince(std::size_t offset) const { return output_.substr(offset); }

  // The kitty keyboard protocol as the program left it: pushes (CSI > f u)
  // minus pops (CSI < n u), and the flags in force; and the queries seen.
  int kitty_flags_stack_depth() const { return static_cast<int>(kitty_stack_.size()); }
  int kitty_flags() const { return kitty_flags_; }
  int kitty_queries() const { return kitty_queries_; }

  // The pseudo-terminal's settings (Linux reports the slave's termios on the
  // master, also after the program has ended), formatted like `stty -g`:
  // "iflag:oflag:cflag:lflag:cc0:...:cc31" in hex. Empty once the master is
  // closed. Compare InitialTermiosSnapshot() with TermiosSnapshot() after
  // the end to see that the program restored the terminal.
  std::optional<termios> Termios() const;
  std::string TermiosSnapshot() const;
  const std::string& InitialTermiosSnapshot() const { return initial_termios_; }
  // Canonical input and echo both off (the program's key-by-key mode).
  bool InRawMode() const;
  // The slave's path (/dev/pts/N).
  const std::string& slave_path() const { return slave_path_; }
  // What /bin/stty -g prints with the slave as its standard input; empty
  // when stty fails. Shows the same text as TermiosSnapshot().
  std::string RunStty() const;

 private:
  void Feed(const char* bytes, std::size_t size);
  void ScanKitty(char byte);
  void HandleKitty(char leader, std::string_view params);
  // A CSI sequence libvterm ignores: the kitty protocol's, the Linux cursor.
  void HandleIgnored(std::string_view csi);
  // Waits up to `timeout` for something to happen, handles it; returns
  // false when there is nothing left that could ever happen.
  bool PumpOnce(milliseconds timeout);
  void ReadMaster();
  void ReadReports();
  void FlushInput();
  bool Finished() const;
  void KillAll();

  testing_support::VtermScreen vterm_{25, 80};
  bool answer_kitty_query_ = false;

  int master_ = -1;
  int reports_ = -1;  // from the stand-in shell
  bool master_eof_ = false;
  pid_t leader_pid_ = -1;
  pid_t program_pid_ = -1;
  bool stopped_ = false;
  int continued_count_ = 0;
  std::optional<ExitStatus> exit_status_;
  std::string slave_path_;
  std::string initial_termios_;

  std::string output_;
  std::string pending_input_;  // keys and answers not yet written
  bool drop_answers_ = false;
  int linux_cursor_size_ = 0;

  // A CSI sequence in progress, for the sequences libvterm ignores.
  enum class Scan { kGround, kEscape, kCsi } scan_ = Scan::kGround;
  std::string csi_;
  std::vector<int> kitty_stack_;
  int kitty_flags_ = 0;
  int kitty_queries_ = 0;
};

// "iflag:oflag:cflag:lflag:cc..." as `stty -g` prints it.
std::string FormatTermios(const termios& settings);

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_PTY_TERMINAL_H_
