#ifndef ASTAVOLTRIX_CLI_COMMAND_LINE_H_
#define ASTAVOLTRIX_CLI_COMMAND_LINE_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string printer;  // --printer NAME; empty when not given
  bool plain = false;   // --plain: the screen as plain lines on any terminal
  std::string error;    // kUsageError: the one line for stderr, without its line end
};

// Reads argv as getopt_long does (options may be abbreviated, "--" ends
// them); arguments that are not options are a usage error.
CommandLine ParseCommandLine(int argc, char* const argv[]);

// The texts for --help and --version, each ending in a line end.
std::string HelpText();
std::string VersionText(bool has_print_server);

// The exit status of a usage error.
inline constexpr int kUsageExit = 2;
// The exit status when a text could not be written whole.
inline constexpr int kWriteErrorExit = 1;

// Writes text to stream and flushes it: `status` when all of it went out,
// else kWriteErrorExit after "astavoltrix: write error: REASON" on standard
// error, as other command-line tools do, so that a full disk or a closed
// pipe is never taken for a text shown.
int WriteText(std::FILE* stream, std::string_view text, int status);

}  // namespace cli

#endif  // ASTAVOLTRIX_CLI_COMMAND_LINE_H_
