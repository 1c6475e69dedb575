#include "terminal/terminal_traits.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace terminal {

TerminalTraits TraitsFromEnvironment() {
  TerminalTraits traits;
  const char* term_value = std::getenv("TERM");
  const char* colorterm_value = std::getenv("COLORTERM");
  const std::string_view term = term_value ? term_value : "";
  const std::string_view colorterm = colorterm_value ? colorterm_value : "";
  if (term == "linux" || term.starts_with("linux-")) {
    // The console maps 24-bit colours to its 16 by a rough rule; its own 16
    // are the VGA palette already.
    traits.linux_console = true;
    traits.colours = ColourMode::kAnsi16;
  } else if (colorterm == "truecolor" || colorterm == "24bit") {
    traits.colours = ColourMode::kTrueColour;
  } else if (term.find("256color") != std::string_view::npos) {
    traits.colours = ColourMode::k256;
  }
  // A private locale object, so the program's global locale stays "C".
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    traits.utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
  }
  if (!traits.utf8) {
    // A locale named in the environment but not installed here, or one that a
    // statically linked C library cannot load (the arm64 build): its name
    // still tells what the terminal expects.
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value && *value) {
        name = value;
        break;
      }
    }
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    traits.utf8 = name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  }
  return traits;
}

}  // namespace terminal
