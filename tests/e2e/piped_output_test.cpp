// Only the output redirected, the keys still typed on the terminal: the line
// being edited is shown there as it is typed, and the output gets the rows
// of the screen once they are final; and the output redirected with the keys
// too: its rows are the rows the terminal shows.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator_screens.h"
#include "keys.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

// A directory of its own for the output file, removed at the end.
class OutputFile {
 public:
  OutputFile() {
    if (mkdtemp(directory_) != nullptr) path_ = std::string(directory_) + "/out";
  }
  ~OutputFile() {
    unlink(path_.c_str());
    rmdir(directory_);
  }
  const std::string& path() const { return path_; }
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  char directory_[32] = "/tmp/astavoltrix-piped-XXXXXX";
  std::string path_;
};

constexpr std::string_view kFarewell = "Thank you for using Astavoltrix. Goodbye!";

int RowsStartingWith(const PtyTerminal& term, std::string_view prefix) {
  int count = 0;
  for (int row = 1; row <= term.rows(); ++row) count += term.Row(row).starts_with(prefix);
  return count;
}

// One step of typing: the keys, then the rows from the prompt's row on as
// the terminal must show them, and where its cursor stands (row counted
// from the prompt's row, column).
struct Step {
  std::string keys;
  std::string prompt;
  std::vector<std::string> rows;
  int cursor_row;
  int cursor_column;
};

::testing::AssertionResult Shows(PtyTerminal& term, const Step& step) {
  return term.WaitFor(
      [&] {
        const int first = FindRow(term, step.prompt);
        if (first == 0 || first + static_cast<int>(step.rows.size()) - 1 > term.rows()) {
          return false;
        }
        for (std::size_t i = 0; i < step.rows.size(); ++i) {
          if (term.RowTrimmed(first + static_cast<int>(i)) != step.rows[i]) return false;
        }
        const CursorState cursor = term.Cursor();
        return RowsStartingWith(term, step.prompt) == 1 && cursor.row == first + step.cursor_row &&
               cursor.column == step.cursor_column;
      },
      kDefaultTimeout, step.rows.front());
}

const std::string kZeros75(75, '0');

// R1 edited, R2 typed past the end of its row (leading zeros) and back, C1 given, Esc.
const Step kSession[] = {
    {"12", "R1 =", {"R1 = 12"}, 0, 8},
    {keys::kLeft, "R1 =", {"R1 = 12"}, 0, 7},
    {keys::kBackspace, "R1 =", {"R1 = 2"}, 0, 6},
    {keys::kEnter, "R1 =", {"R1 = 2", "R2 ="}, 1, 5},
    {kZeros75, "R2 =", {"R2 = " + kZeros75, ""}, 1, 1},
    {"1", "R2 =", {"R2 = " + kZeros75, "1"}, 1, 2},
    {keys::kBackspace, "R2 =", {"R2 = " + kZeros75, ""}, 1, 1},
    {"1", "R2 =", {"R2 = " + kZeros75, "1"}, 1, 2},
    {keys::kEnter, "R2 =", {"R2 = " + kZeros75, "1", "C1 ="}, 2, 5},
    {"1", "C1 =", {"C1 = 1"}, 0, 7},
    {keys::kEnter, "C1 =", {"C1 = 1", "", "Output frequency will be  360  Hz."}, 4, 75},
};

// The output is read by a tee that copies it onto the same terminal: each
// line is shown once, as it is edited and then as finished.
TEST(PipedOutputTest, TheLineBeingEditedIsShownAsTyped) {
  OutputFile log;
  ASSERT_FALSE(log.path().empty());
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " | /usr/bin/tee " + log.path()};
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitForText("R1 ="));
  for (const Step& step : kSession) {
    SCOPED_TRACE(testing::PrintToString(step.keys));
    term.Send(step.keys);
    ASSERT_TRUE(Shows(term, step));
  }
  term.Send(keys::kEsc);
  ASSERT_EQ(term.WaitForExit(), Exited(0));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  const std::string text = log.Text();
  // Each row as the screen shows it: the long answer on two.
  EXPECT_NE(text.find("\nR1 = 2\nR2 = " + kZeros75 + "\n1\nC1 = 1\n\nOutput frequency"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find_first_of("\r\x1b"), std::string::npos) << text;
}

// The output goes to a file, which nothing copies back: the prompt is shown
// with the field at once, and the row is given up when the line is done. A
// stop in the middle of the line leaves the line whole in the file.
TEST(PipedOutputTest, WithTheOutputInAFileThePromptIsShownAtOnce) {
  OutputFile out;
  ASSERT_FALSE(out.path().empty());
  PtyTerminal term;
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " > " + out.path()};
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(Shows(term, {"", "R1 =", {"R1 ="}, 0, 6}));
  term.Send("7");
  ASSERT_TRUE(Shows(term, {"", "R1 =", {"R1 = 7"}, 0, 7}));
  term.Signal(SIGTSTP);
  ASSERT_TRUE(term.WaitForStopped());
  term.Signal(SIGCONT);
  ASSERT_TRUE(term.WaitForContinued());
  ASSERT_TRUE(Shows(term, {"", "R1 =", {"R1 = 7"}, 0, 7}));
  term.Send(keys::kEnter);
  ASSERT_TRUE(Shows(term, {"", "R2 =", {"R2 ="}, 0, 6}));
  EXPECT_EQ(FindRow(term, "R1 ="), 0) << term.ScreenDump();
  term.Send(keys::Ctrl('c'));
  ASSERT_EQ(term.WaitForExit(), Exited(130));
  EXPECT_EQ(term.TermiosSnapshot(), term.InitialTermiosSnapshot());
  EXPECT_TRUE(out.Text().ends_with("\nR1 = 7\nR2 = *Break*\n")) << out.Text();
}

// The rows the terminal shows at the end, from the top down to the last
// with text, trailing blanks dropped.
std::vector<std::string> ShownRows(const PtyTerminal& term) {
  std::vector<std::string> rows;
  for (int row = 1; row <= term.rows(); ++row) rows.push_back(term.RowTrimmed(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The same keys from a file, once with the output on the terminal and once
// into a file: the file's last rows are the rows the terminal shows, each
// at its column (what scrolled off the terminal is above them in the file).
TEST(PipedOutputTest, TheRedirectedOutputCarriesTheRowsTheTerminalShows) {
  struct Sequence {
    const char* name;
    std::string keys;
    ExitStatus status;
    bool scrolls;  // the terminal no longer shows the title
  };
  const Sequence sequences[] = {
      {"the title, then the input ends inside a line", "", Exited(1), false},
      {"a cycle", "1\n1\n1\n", Exited(0), true},
      // A glyph of the code page above 127 in the refused line.
      {"a Redo", "1\xe9x\n1\n2\n1\n", Exited(0), true},
      {"an error report", "1e-30\n1e-30\n1e-30\n", Exited(1), true},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    OutputFile out;
    ASSERT_FALSE(out.path().empty());
    const std::string keys = out.path() + ".keys";
    {
      std::ofstream file(keys, std::ios::binary);
      file << sequence.keys;
    }
    PtyTerminal shown;
    PtyOptions options;
    options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " < " + keys};
    ASSERT_TRUE(shown.Start(options));
    EXPECT_EQ(shown.WaitForExit(), sequence.status);
    // The screen's terminal, drawn on without being read, is given back too.
    EXPECT_EQ(shown.TermiosSnapshot(), shown.InitialTermiosSnapshot());
    PtyTerminal quiet;
    options.argv = {"/bin/sh", "-c", ProgramShellCommand() + " < " + keys + " > " + out.path()};
    ASSERT_TRUE(quiet.Start(options));
    EXPECT_EQ(quiet.WaitForExit(), sequence.status);
    unlink(keys.c_str());

    const std::vector<std::string> rows = ShownRows(shown);
    const std::vector<std::string> lines = Lines(out.Text());
    ASSERT_GE(lines.size(), rows.size()) << out.Text();
    ASSERT_EQ(lines.size() > rows.size(), sequence.scrolls) << out.Text();
    const std::vector<std::string> tail(lines.end() - static_cast<std::ptrdiff_t>(rows.size()),
                                        lines.end());
    EXPECT_EQ(tail, rows) << shown.ScreenDump();
  }
}

// An R1 of 0 ends the program at once: the farewell clears the screen with
// no wait between, and the answer that led there must not go with it, in
// the output as on the screen before the clear.
TEST(PipedOutputTest, AnAnswerGoesOutThoughTheScreenIsClearedRightAfter) {
  struct Case {
    const char* name;
    const char* redirections;  // after the program; the keys come from `keys`
    bool into_file;            // else shown on the terminal, in plain mode
  };
  const Case cases[] = {
      {"keys and output redirected", " < KEYS > OUT", true},
      {"keys typed, output redirected", " > OUT", true},
      {"plain mode, keys redirected", " --plain < KEYS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFile out;
    ASSERT_FALSE(out.path().empty());
    const std::string keys = out.path() + ".keys";
    std::ofstream(keys, std::ios::binary) << "00\n";
    std::string command = ProgramShellCommand() + c.redirections;
    for (const auto& [name, path] : {std::pair{"KEYS", keys}, std::pair{"OUT", out.path()}}) {
      if (const std::size_t at = command.find(name); at != std::string::npos) {
        command.replace(at, std::string_view(name).size(), path);
      }
    }
    PtyTerminal term;
    PtyOptions options;
    options.argv = {"/bin/sh", "-c", command};
    ASSERT_TRUE(term.Start(options));
    if (command.find(keys) == std::string::npos) {
      ASSERT_TRUE(term.WaitFor([&] { return term.InRawMode(); }));
      term.Send("00\r");
    }
    EXPECT_EQ(term.WaitForExit(), Exited(0));
    unlink(keys.c_str());
    std::vector<std::string> lines;
    if (c.into_file) {
      lines = Lines(out.Text());
    } else {
      for (int row = 1; row <= term.rows(); ++row) lines.push_back(term.RowTrimmed(row));
    }
    const auto farewell = std::find(lines.begin(), lines.end(), std::string(kFarewell));
    ASSERT_NE(farewell, lines.end()) << (c.into_file ? out.Text() : term.ScreenDump());
    ASSERT_NE(farewell, lines.begin());
    EXPECT_EQ(*(farewell - 1), "R1 = 00") << (c.into_file ? out.Text() : term.ScreenDump());
  }
}

}  // namespace
}  // namespace e2e
