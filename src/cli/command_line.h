#ifndef ASTAVOLTRIX_CLI_COMMAND_LINE_H_
#define ASTAVOLTRIX_CLI_COMMAND_LINE_H_

#include <string>

namespace cli {

// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string printer;  // --printer NAME; empty when not given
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

}  // namespace cli

#endif  // ASTAVOLTRIX_CLI_COMMAND_LINE_H_
