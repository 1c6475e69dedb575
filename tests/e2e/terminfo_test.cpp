// The terminal's capabilities come from its terminfo entry, not from its
// name: two terminals whose names the program has never seen, one described
// with REP and one without, in a terminfo directory of the test's own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "calculator_screens.h"
#include "golden_screen.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

class TerminfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/astavoltrix-terminfo.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string source = dir_ + "/entries.src";
    std::ofstream(source) << "avx-with-rep|a terminal described with REP, use=xterm,\n"
                             "avx-without-rep|the same without it, rep@, use=xterm,\n";
    const std::string command = "tic -x -o '" + dir_ + "' '" + source + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What the program wrote up to its first complete title screen.
  std::string TitleBytes(const char* name) {
    PtyTerminal term;
    PtyOptions options;
    options.env["TERM"] = name;
    options.env["TERMINFO"] = dir_;
    EXPECT_TRUE(StartCalculator(term, options));
    EXPECT_TRUE(term.WaitForQuiet());
    EXPECT_EQ(term.RowTrimmed(1), kTitleRows[0]);
    EXPECT_EQ(term.RowTrimmed(21), kTitleRows[20]);
    return term.OutputSince(0);
  }

  std::string dir_;
};

// REP is CSI count b, after the character it repeats.
bool HasRep(const std::string& bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end > at + 2 && end < bytes.size() && bytes[end] == 'b') return true;
  }
  return false;
}

TEST_F(TerminfoTest, RepeatsARunWhereTheEntryHasRepAndOnlyThere) {
  EXPECT_TRUE(HasRep(TitleBytes("avx-with-rep")));
  EXPECT_FALSE(HasRep(TitleBytes("avx-without-rep")));
}

}  // namespace
}  // namespace e2e
