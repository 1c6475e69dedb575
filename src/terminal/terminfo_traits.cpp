#include "terminal/terminfo_traits.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if ASTAVOLTRIX_TERMINFO
#include <term.h>
#endif

namespace terminal {
namespace {

// What the terminfo entry says; none when TERM has no entry.
struct Described {
  bool cursor_addressing = false;
  bool erase_characters = false;
  bool erase_line = false;
  bool background_erase = false;
  bool scroll_region = false;
  bool insert_lines = false;
  bool repeat = false;
  bool colours = false;
  bool colours_256 = false;
  bool bold = false;
  bool reverse = false;
};

#if ASTAVOLTRIX_TERMINFO
bool HasString(const char* name) {
  // tigetstr takes a char* but only reads it.
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::optional<Described> Describe(const std::string& term) {
  if (term.empty()) return std::nullopt;
  int error = 0;
  // With an error code to fill, a missing entry comes back as one instead
  // of ending the program. No output descriptor: only the entry is wanted,
  // not the terminal's size.
  // 0 is OK; an error of 1 means the entry was found.
  if (setupterm(term.c_str(), -1, &error) != 0 || error != 1) return std::nullopt;
  Described found;
  found.cursor_addressing = HasString("cup");
  found.erase_characters = HasString("ech");
  found.erase_line = HasString("el");
  found.background_erase = tigetflag(const_cast<char*>("bce")) > 0;
  found.scroll_region = HasString("csr") && (HasString("dl") || HasString("dl1"));
  found.insert_lines = HasString("il") || HasString("il1");
  found.repeat = HasString("rep");
  found.colours =
      tigetnum(const_cast<char*>("colors")) >= 8 && (HasString("setaf") || HasString("setf"));
  found.bold = HasString("bold");
  found.reverse = HasString("rev");
  // The renderer sends the 256-colour SGR forms only where the entry's own
  // foreground sequence is of that form.
  const char* setaf = tigetstr(const_cast<char*>("setaf"));
  found.colours_256 = tigetnum(const_cast<char*>("colors")) >= 256 && HasString("setaf") &&
                      std::strstr(setaf, "38;5;") != nullptr;
  del_curterm(cur_term);
  return found;
}
#else
// No terminfo library for this build (the static arm64 program): the
// names alone, as far as they go.
std::optional<Described> Describe(const std::string& term) {
  if (term != "dumb") return std::nullopt;
  return Described{};
}
#endif

bool LocaleIsUtf8() {
  // A private locale object, so the program's global locale stays "C".
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    if (utf8) return true;
  }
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
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

vt::TerminalTraits TraitsFor(std::string_view term, std::string_view colorterm, bool no_colour) {
  vt::TerminalTraits traits;
  const std::optional<Described> described = Describe(std::string(term));
  if (described) {
    traits.cursor_addressing = described->cursor_addressing;
    traits.erase_characters = described->erase_characters;
    traits.erase_line = described->erase_line;
    traits.background_erase = described->background_erase;
    traits.scroll_region = described->scroll_region;
    traits.insert_lines = described->insert_lines;
    traits.repeat = described->repeat;
    traits.bold = described->bold;
    traits.reverse = described->reverse;
    if (described->colours_256) traits.colours = vt::ColourMode::k256;
  }
  if (term == "linux" || term.starts_with("linux-")) {
    // The console maps 24-bit colours to its 16 by a rough rule; its own 16
    // are the VGA palette already.
    traits.linux_console = true;
    traits.colours = vt::ColourMode::kAnsi16;
  } else if (colorterm == "truecolor" || colorterm == "24bit") {
    traits.colours = vt::ColourMode::kTrueColour;
  } else if (!described && term.find("256color") != std::string_view::npos) {
    traits.colours = vt::ColourMode::k256;
  }
  // The dumb terminal has no entry in a build without terminfo, and no
  // colours in any.
  if (no_colour || (described && !described->colours)) {
    traits.colours = vt::ColourMode::kNone;
    // An erase blanks in the background colour alone, never in reverse
    // video: the marked blanks are written as blanks.
    traits.background_erase = false;
  }
  traits.utf8 = LocaleIsUtf8();
  return traits;
}

vt::TerminalTraits TraitsFromEnvironment() {
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  // Set to anything but empty, NO_COLOR asks for no colour.
  const char* no_colour = std::getenv("NO_COLOR");
  return TraitsFor(term ? term : "", colorterm ? colorterm : "",
                   no_colour != nullptr && *no_colour != '\0');
}

}  // namespace terminal
