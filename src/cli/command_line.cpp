#include "cli/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace cli {
namespace {

constexpr char kProgram[] = "astavoltrix";

// A name from the command line as a message shows it: between apostrophes,
// each byte that is not printable ASCII written as an escape, the way GNU
// tools quote a name in the C locale: \a \b \t \n \v \f \r for those seven,
// three octal digits for any other (ESC is \033, DEL \177, each byte of a
// UTF-8 letter one such escape), and a backslash before a backslash or an
// apostrophe. A name that holds an escape sequence then cannot act on the
// terminal that shows the message.
std::string Quoted(std::string_view name) {
  static constexpr std::string_view kLetters = "abtnvfr";  // for 7 to 13
  std::string quoted = "'";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == '\'') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      quoted += c;
    } else if (byte >= '\a' && byte <= '\r') {
      quoted += '\\';
      quoted += kLetters[byte - '\a'];
    } else {
      quoted += '\\';
      for (const int shift : {6, 3, 0}) quoted += static_cast<char>('0' + ((byte >> shift) & 7));
    }
  }
  return quoted + "'";
}

CommandLine UsageError(const std::string& what) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::string(kProgram) + ": " + what + "; see '" + kProgram + " --help'";
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* const argv[]) {
  static const option kOptions[] = {
      {"printer", required_argument, nullptr, 'p'},
      {"plain", no_argument, nullptr, 'l'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  CommandLine line;
  // getopt keeps its place in globals: start afresh, and say nothing
  // ourselves but the one line below.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int option = getopt_long(argc, argv, "+h", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'p':
        line.printer = optarg;
        if (line.printer.empty()) return UsageError("--printer needs a printer name");
        break;
      case 'l':
        line.plain = true;
        break;
      case 'h':
        if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kHelp;
        break;
      case 'V':
        if (line.action == CommandLine::Action::kRun) line.action = CommandLine::Action::kVersion;
        break;
      default: {
        const std::string_view given = previous < argc ? argv[previous] : "";
        if (optopt == 'p') return UsageError("--printer needs a printer name");
        return UsageError("unknown option " + Quoted(given));
      }
    }
  }
  if (optind < argc) return UsageError("unexpected argument " + Quoted(argv[optind]));
  return line;
}

std::string HelpText() {
  return std::string("Usage: ") + kProgram + " [--plain] [--printer NAME]\n" + "       " +
         kProgram +
         " --help | --version\n"
         "The output frequency of a 555 timer wired as an astable oscillator.\n"
         "\n"
         "  --plain         the screen as plain lines, typed answers as lines\n"
         "                  (for screen readers and logs; also wherever the\n"
         "                  terminal cannot place the cursor, as TERM=dumb)\n"
         "  --printer NAME  print the report on NAME: a print-server destination,\n"
         "                  or a device file when NAME holds a '/'\n"
         "  -h, --help      show this help and end\n"
         "  --version       show the version and end\n"
         "\n"
         "Without --printer the report goes where lp would print it (LPDEST, PRINTER,\n"
         "lpoptions, the print server's default), else to /dev/lp0 or /dev/usb/lp0;\n"
         "LPDEST or PRINTER naming a file with a '/' is a device file.\n"
         "\n"
         "The keys may come from a file or a pipe, a byte for each key and a line feed\n"
         "(or CR LF) for Enter; the output may go to one as plain lines:\n"
         "  printf '1\\n1\\n1\\n\\033' | astavoltrix | cat\n";
}

int WriteText(std::FILE* stream, std::string_view text, int status) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
                       std::fflush(stream) == 0 && !std::ferror(stream);
  if (written) return status;
  const int error = errno;
  std::fprintf(stderr, "%s: write error%s%s\n", kProgram, error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  return kWriteErrorExit;
}

std::string VersionText(bool has_print_server) {
  return std::string(kProgram) + " " + ASTAVOLTRIX_VERSION + "\n" +
         (has_print_server ? "printing: device files and print-server destinations\n"
                           : "printing: device files only (built without print-server support)\n");
}

}  // namespace cli
