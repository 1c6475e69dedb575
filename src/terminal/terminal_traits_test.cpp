/*
 * Checks what TraitsFromEnvironment makes of TERM, COLORTERM and the locale variables, one table
 * row at a time. The fixture saves those variables before the test and puts them back afterwards,
 * so the rows may overwrite the process environment. Each row sets or unsets every variable in the
 * fixture's list before it reads the traits, so no row depends on the one before it.
 */
#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace terminal {
namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied into a string, since getenv's pointer need not stay valid once the test calls
      // setenv; nullopt keeps an unset variable apart from an empty one.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // saved_ is filled in this order, and TearDown pairs the two by index.
  static constexpr const char* kNames[] = {"TERM", "COLORTERM", "LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, TraitsFromTermColortermAndLocale) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* lang;
    ColourMode colours;
    bool linux_console;
    bool utf8;
  };
  const Case cases[] = {
      {"xterm", nullptr, "C.UTF-8", ColourMode::kAnsi16, false, true},
      {"xterm-256color", nullptr, "C.UTF-8", ColourMode::k256, false, true},
      {"tmux-256color", "truecolor", "C.UTF-8", ColourMode::kTrueColour, false, true},
      {"xterm-kitty", "24bit", "C.UTF-8", ColourMode::kTrueColour, false, true},
      {"linux", nullptr, "C", ColourMode::kAnsi16, true, false},
      {"linux", "truecolor", "C.UTF-8", ColourMode::kAnsi16, true, true},
      {"screen", nullptr, nullptr, ColourMode::kAnsi16, false, false},
      // Not installed here, but named as UTF-8.
      {"xterm", nullptr, "xx_YY.UTF-8", ColourMode::kAnsi16, false, true},
  };
  const std::string global_before = setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    Set("TERM", c.term ? std::optional<std::string>(c.term) : std::nullopt);
    Set("COLORTERM", c.colorterm ? std::optional<std::string>(c.colorterm) : std::nullopt);
    // LC_ALL and LC_CTYPE outrank LANG, so both are unset to let the row's lang decide.
    Set("LC_ALL", std::nullopt);
    Set("LC_CTYPE", std::nullopt);
    Set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
    const TerminalTraits traits = TraitsFromEnvironment();
    EXPECT_EQ(traits.colours, c.colours) << c.term;
    EXPECT_EQ(traits.linux_console, c.linux_console) << c.term;
    EXPECT_EQ(traits.utf8, c.utf8) << c.term << " " << (c.lang ? c.lang : "");
  }
  EXPECT_EQ(setlocale(LC_CTYPE, nullptr), global_before);
}


}  // namespace
}  // namespace terminal
