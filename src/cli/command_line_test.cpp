/*
 * Checks the parser and the version text by their results alone. Most cases sit in tables: a row
 * gives the arguments after the program name and what should come back, and SCOPED_TRACE names the
 * row that failed. Parse turns such a row into the argc and argv that ParseCommandLine expects.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

using Action = CommandLine::Action;

// Takes the arguments by value because getopt's argv needs writable char pointers. The pointers
// refer into args and end with this call; the result keeps its own strings.
CommandLine Parse(std::vector<std::string> args) {
  // The name goes in before any pointer is taken, as inserting may move the strings.
  args.insert(args.begin(), "astavoltrix");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends in a null pointer, which argc does not count.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLineTest, OptionsAndWhatTheyAskFor) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string printer;
    std::string error;  // a part of the line
    bool plain = false;
  };
  // Of --help and --version the first one given wins, since the parser changes the action only
  // while it is still kRun. After "--" even "--help" is a plain argument, and so an error.
  const Case cases[] = {
      {{}, Action::kRun, "", ""},
      {{"--printer", "office"}, Action::kRun, "office", ""},
      {{"--printer=/dev/usb/lp1"}, Action::kRun, "/dev/usb/lp1", ""},
      {{"--print", "office"}, Action::kRun, "office", ""},  // abbreviated
      {{"--plain"}, Action::kRun, "", "", true},
      {{"--pla", "--printer", "office"}, Action::kRun, "office", "", true},
      {{"--plain=yes"}, Action::kUsageError, "", "unknown option '--plain=yes'"},
      {{"--help"}, Action::kHelp, "", ""},
      {{"-h", "--version"}, Action::kHelp, "", ""},
      {{"--version"}, Action::kVersion, "", ""},
      {{"--printer"}, Action::kUsageError, "", "--printer needs a printer name"},
      {{"--printer="}, Action::kUsageError, "", "--printer needs a printer name"},
      {{"--colour"}, Action::kUsageError, "", "unknown option '--colour'"},
      {{"-x"}, Action::kUsageError, "", "unknown option '-x'"},
      {{"office"}, Action::kUsageError, "", "unexpected argument 'office'"},
      {{"--", "--help"}, Action::kUsageError, "", "unexpected argument '--help'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.printer, c.printer);
    if (c.action == Action::kRun) {
      EXPECT_EQ(line.plain, c.plain);
    }
    if (c.action == Action::kUsageError) {
      // The table holds only the telling part of the message; the checks below cover its frame.
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
      EXPECT_TRUE(line.error.starts_with("astavoltrix: ")) << line.error;
      EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
      EXPECT_EQ(line.error.find('\n'), std::string::npos);
    }
  }
}

// A name is shown as GNU tools quote it in the C locale: nothing in it
// reaches the terminal as a control character.
TEST(CommandLineTest, NamesAreShownWithTheirControlCharactersEscaped) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // the whole line
  };
  const std::string see = "; see 'astavoltrix --help'";
  // Octal digits come from three bits at a time: ESC is 27, giving 0, 3, 3 and so \033, while 0x9b
  // is 155, giving \233. BEL is 7, the first of the lettered escapes, \a.
  const Case cases[] = {
      {{"--x\x1b]0;PWNED\a"}, "astavoltrix: unknown option '--x\\033]0;PWNED\\a'" + see},
      {{"-\x9b"}, "astavoltrix: unknown option '-\\233'" + see},
      {{"a\tb\nc\rd\b\f\v\x7f"},
       "astavoltrix: unexpected argument 'a\\tb\\nc\\rd\\b\\f\\v\\177'" + see},
      {{"it's a\\b"}, "astavoltrix: unexpected argument 'it\\'s a\\\\b'" + see},
      {{"\xc3\xa9t\xc3\xa9"}, "astavoltrix: unexpected argument '\\303\\251t\\303\\251'" + see},
      {{"\x01\x1f"}, "astavoltrix: unexpected argument '\\001\\037'" + see},
      {{"plain ~words!"}, "astavoltrix: unexpected argument 'plain ~words!'" + see},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, Action::kUsageError);
    // Compares the whole line, so a byte left unescaped anywhere fails the test.
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLineTest, VersionSaysWhetherThePrintServerIsBuiltIn) {
  // 11 letters, a blank, "0.9" and the line end make 16 characters; a new version number has to be
  // changed here too.
  EXPECT_EQ(VersionText(true).substr(0, 16), "astavoltrix 0.9\n");
  EXPECT_NE(VersionText(true).find("print-server destinations"), std::string::npos);
  EXPECT_NE(VersionText(false).find("device files only"), std::string::npos);
}

}  // namespace
}  // namespace cli
