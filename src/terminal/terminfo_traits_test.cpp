/*
 * Checks how the terminal's traits follow from its name, from COLORTERM, NO_COLOR and the locale.
 * The first test goes through the process environment and TraitsFromEnvironment; the second hands
 * names straight to TraitsFor and compares single capabilities. Both are tables of rows whose
 * failures are labelled with the terminal's name. The expected values partly depend on whether the
 * build has terminfo, so those rows stand under ASTAVOLTRIX_TERMINFO.
 */
#include "terminal/terminfo_traits.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terminal {
namespace {

// Restores the environment around each test. A variable that a test sets must be listed in kNames,
// or its value leaks into the tests that run after it in the same process.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      // The 1 makes setenv replace a value that is already there; with 0 the rows after the first
      // would keep the old one.
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"TERM",   "COLORTERM", "NO_COLOR",
                                           "LC_ALL", "LC_CTYPE",  "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, TraitsFromTermColortermAndLocale) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* lang;
    vt::ColourMode colours;
    bool linux_console;
    bool utf8;
  };
  // The second linux row holds the order of the checks in TraitsFor: the console is recognised
  // before COLORTERM is looked at, so truecolor leaves it at 16 colours. In the screen row no
  // locale variable is set, which gives the C locale and so no UTF-8.
  const Case cases[] = {
      {"xterm", nullptr, "C.UTF-8", vt::ColourMode::kAnsi16, false, true},
      {"xterm-256color", nullptr, "C.UTF-8", vt::ColourMode::k256, false, true},
      {"tmux-256color", "truecolor", "C.UTF-8", vt::ColourMode::kTrueColour, false, true},
      {"xterm-kitty", "24bit", "C.UTF-8", vt::ColourMode::kTrueColour, false, true},
      {"linux", nullptr, "C", vt::ColourMode::kAnsi16, true, false},
      {"linux", "truecolor", "C.UTF-8", vt::ColourMode::kAnsi16, true, true},
      {"screen", nullptr, nullptr, vt::ColourMode::kAnsi16, false, false},
      // Not installed here, but named as UTF-8.
      {"xterm", nullptr, "xx_YY.UTF-8", vt::ColourMode::kAnsi16, false, true},
  };
  // A null locale only asks for the current name. It is kept as a string because a later setlocale
  // call may overwrite the buffer, and the comparison at the end would then prove nothing.
  const std::string global_before = setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    Set("TERM", c.term ? std::optional<std::string>(c.term) : std::nullopt);
    Set("COLORTERM", c.colorterm ? std::optional<std::string>(c.colorterm) : std::nullopt);
    // Unset in each row, since a NO_COLOR inherited from the shell running the tests would turn
    // every expected colour mode into kNone.
    Set("NO_COLOR", std::nullopt);
    Set("LC_ALL", std::nullopt);
    Set("LC_CTYPE", std::nullopt);
    Set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    const vt::TerminalTraits traits = TraitsFromEnvironment();
    EXPECT_EQ(traits.colours, c.colours) << c.term;
    EXPECT_EQ(traits.linux_console, c.linux_console) << c.term;
    EXPECT_EQ(traits.utf8, c.utf8) << c.term << " " << (c.lang ? c.lang : "");
  }
  // NO_COLOR counts when it is not empty.
  Set("TERM", "xterm-256color");
  for (const auto& [value, colours] :
       {std::pair{"", vt::ColourMode::k256}, std::pair{"1", vt::ColourMode::kNone},
        std::pair{"no", vt::ColourMode::kNone}}) {
    // An empty string is still a value here, so the first pass sets NO_COLOR to empty instead of
    // unsetting it, and the entry's 256 colours stay. "no" switches colours off just as "1" does:
    // only the first character is tested for being there, and the word is not interpreted.
    Set("NO_COLOR", value);
    EXPECT_EQ(TraitsFromEnvironment().colours, colours) << "NO_COLOR=" << value;
  }
  EXPECT_EQ(setlocale(LC_CTYPE, nullptr), global_before);
}

// What the renderer may send, by terminal: the entries of Debian's
// ncurses-base as they stand, and a name with no entry.
TEST_F(EnvironmentTest, CapabilitiesFromTheTerminalsDescription) {
  // The rows fill these fields by position, and neighbouring bools swap without a compile error,
  // so a new field needs its value at the same place in every row of both branches.
  struct Case {
    const char* term;
    bool cursor_addressing;
    bool erase_characters;
    bool background_erase;
    bool scroll_region;
    bool insert_lines;
    bool repeat;
    vt::ColourMode colours;
  };
  const Case cases[] = {
#if ASTAVOLTRIX_TERMINFO
    {"xterm", true, true, true, true, true, true, vt::ColourMode::kAnsi16},
    {"xterm-256color", true, true, true, true, true, true, vt::ColourMode::k256},
    {"linux", true, true, true, true, true, false, vt::ColourMode::kAnsi16},
    // Neither erases characters nor in the current background.
    {"screen", true, false, false, true, true, false, vt::ColourMode::kAnsi16},
    {"tmux-256color", true, false, false, true, true, false, vt::ColourMode::k256},
    // Cursor addressing, but no scroll region with delete-line, no insert-line, no
    // colours.
    {"vt100", true, false, false, false, false, false, vt::ColourMode::kNone},
#else
    // Without terminfo every name but dumb is an ANSI terminal.
    {"xterm", true, true, true, true, true, false, vt::ColourMode::kAnsi16},
    {"xterm-256color", true, true, true, true, true, false, vt::ColourMode::k256},
#endif
    {"dumb", false, false, false, false, false, false, vt::ColourMode::kNone},
    {"no-such-terminal-here", true, true, true, true, true, false, vt::ColourMode::kAnsi16},
    {"", true, true, true, true, true, false, vt::ColourMode::kAnsi16},
  };
  for (const Case& c : cases) {
    // With an empty COLORTERM and no_colour left false, the colours come from the name and its
    // entry alone. The empty TERM has no entry and so keeps the defaults, while dumb is described
    // with everything off in either build.
    const vt::TerminalTraits traits = TraitsFor(c.term, "");
    EXPECT_EQ(traits.cursor_addressing, c.cursor_addressing) << c.term;
    EXPECT_EQ(traits.erase_characters, c.erase_characters) << c.term;
    EXPECT_EQ(traits.background_erase, c.background_erase) << c.term;
    EXPECT_EQ(traits.scroll_region, c.scroll_region) << c.term;
    EXPECT_EQ(traits.insert_lines, c.insert_lines) << c.term;
    EXPECT_EQ(traits.repeat, c.repeat) << c.term;
    EXPECT_EQ(traits.colours, c.colours) << c.term;
  }
  // No colour where the entry has none or the user wants none; bold and
  // reverse video as the entry has them.
#if ASTAVOLTRIX_TERMINFO
  const vt::TerminalTraits vt100 = TraitsFor("vt100", "");
  EXPECT_EQ(vt100.colours, vt::ColourMode::kNone);
  EXPECT_TRUE(vt100.bold && vt100.reverse);
  // Without colours TraitsFor clears background_erase whatever the entry says, because an erase
  // cannot leave reverse video behind.
  EXPECT_FALSE(vt100.background_erase);
#endif
  for (const char* term : {"xterm-256color", "linux", "no-such-terminal-here"}) {
    // no_colour is applied last, so it overrides both the truecolor given here and the 16 colours
    // of the linux branch. Bold and reverse must survive, as they stand in for the colours.
    const vt::TerminalTraits plain = TraitsFor(term, "truecolor", /*no_colour=*/true);
    EXPECT_EQ(plain.colours, vt::ColourMode::kNone) << term;
    EXPECT_TRUE(plain.bold && plain.reverse) << term;
  }
  // COLORTERM adds 24-bit colour to what the entry says.
  const vt::TerminalTraits direct = TraitsFor("xterm-256color", "truecolor");
  EXPECT_EQ(direct.colours, vt::ColourMode::kTrueColour);
  // COLORTERM touches the colours only. REP comes from the terminfo entry, so it is expected just
  // in a build that reads one.
  EXPECT_EQ(direct.repeat, ASTAVOLTRIX_TERMINFO == 1);
}

}  // namespace
}  // namespace terminal
