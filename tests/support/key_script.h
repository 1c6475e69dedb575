#ifndef ASTAVOLTRIX_TESTS_SUPPORT_KEY_SCRIPT_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_KEY_SCRIPT_H_

// Keys from a script instead of a keyboard, for tests and fuzzers: a KeyInput
// that hands the keys over as the keyboard asks for them, with pauses in the
// typing where the script has them.

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

struct ScriptItem {
  Key key;
  // The user stops typing before this key: until the keyboard waits, the
  // key is not there yet.
  bool pause_before = false;
};

class ScriptedInput : public KeyInput {
 public:
  explicit ScriptedInput(std::vector<ScriptItem> items) : items_(std::move(items)) {}

  // Called at every wait for a key (a pump without a time limit).
  void set_on_wait(std::function<void()> on_wait) { on_wait_ = std::move(on_wait); }

  KeysRead Pump(int timeout_ms) override {
    if (timeout_ms < 0 && on_wait_) on_wait_();
    if (next_ == items_.size()) return {.key_downs = {}, .ended = true};
    if (items_[next_].pause_before && timeout_ms == 0) return {};
    return {.key_downs = {items_[next_++].key}};
  }

 private:
  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  std::function<void()> on_wait_;
};

// A script as text: each character is a character key; braces name other
// keys. {Left}, {F1}, {Break} ...; {^X} is Ctrl+X (its control code);
// {#200} the character code 200; {0/59} a key with only the scan code 59;
// {224/75} character 224 with scan 75; {40*x} forty times "x"; {.} a pause.
inline std::vector<ScriptItem> ParseKeyScript(std::string_view script) {
  static const std::map<std::string, Key, std::less<>> kNamed = {
      {"Enter", {13, 28}}, {"BS", {8, 14}},      {"Del", {0, 83}},    {"Ins", {0, 82}},
      {"Left", {0, 75}},   {"Right", {0, 77}},   {"Home", {0, 71}},   {"End", {0, 79}},
      {"CLeft", {0, 115}}, {"CRight", {0, 116}}, {"CEnd", {0, 117}},  {"Esc", {27, 1}},
      {"Tab", {9, 15}},    {"STab", {0, 15}},    {"Up", {0, 72}},     {"Down", {0, 80}},
      {"PgUp", {0, 73}},   {"PgDn", {0, 81}},    {"CHome", {0, 119}}, {"CPgUp", {0, 132}},
      {"CPgDn", {0, 118}}, {"Break", {0, 0}},    {"F1", {0, 59}},     {"F10", {0, 68}},
      {"F11", {0, 133}},   {"F12", {0, 134}},
  };
  std::vector<ScriptItem> items;
  bool pause = false;
  const auto add = [&](Key key) {
    items.push_back({key, pause});
    pause = false;
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      add(Key{static_cast<std::uint8_t>(script[i]), 0});
      continue;
    }
    const std::size_t close = script.find('}', i + 2);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
    const std::string name(script.substr(i + 1, close - i - 1));
    i = close;
    if (name == ".") {
      pause = true;
    } else if (name.size() == 2 && name[0] == '^') {
      add(Key{static_cast<std::uint8_t>(name[1] & 0x1F), 0});
    } else if (name[0] == '#') {
      add(Key{static_cast<std::uint8_t>(std::stoi(name.substr(1))), 0});
    } else if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
      add(Key{static_cast<std::uint8_t>(std::stoi(name.substr(0, slash))),
              static_cast<std::uint8_t>(std::stoi(name.substr(slash + 1)))});
    } else if (const std::size_t star = name.find('*'); star != std::string::npos) {
      const int count = std::stoi(name.substr(0, star));
      for (char c : name.substr(star + 1)) {
        for (int n = 0; n < count; ++n) add(Key{static_cast<std::uint8_t>(c), 0});
      }
    } else if (const auto named = kNamed.find(name); named != kNamed.end()) {
      add(named->second);
    } else {
      throw std::invalid_argument("unknown key in script: " + name);
    }
  }
  return items;
}

// Every key of the script after a pause: typed at ordinary speed.
inline std::vector<ScriptItem> Paced(std::vector<ScriptItem> items) {
  for (ScriptItem& item : items) item.pause_before = true;
  return items;
}

// Every cell of the text window a "."; a row then shows what was written
// over it and what was passed over.
inline void FillWithDots(Screen& screen) {
  for (int row = kWindowTop; row <= kWindowBottom; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) screen.PutCell(row, column, '.');
  }
}

}  // namespace console

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_KEY_SCRIPT_H_
