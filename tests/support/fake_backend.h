#ifndef ASTAVOLTRIX_TESTS_SUPPORT_FAKE_BACKEND_H_
#define ASTAVOLTRIX_TESTS_SUPPORT_FAKE_BACKEND_H_

// A console backend for tests: keys from a script, the raw output and the
// bells recorded, nothing shown.

#include <deque>
#include <string>
#include <vector>

#include "console/backend.h"

namespace testing_support {

class FakeBackend : public console::ConsoleBackend {
 public:
  explicit FakeBackend(bool interactive = true) : interactive_(interactive) {}

  void Type(console::Key key) { script_.push_back(key); }
  void TypeText(const std::string& text) {
    for (unsigned char c : text) script_.push_back(console::Key{c, 0});
  }

  void Open(console::Screen& screen) override { screen_ = &screen; }
  void Flush(const console::Screen&) override {}
  void WriteRaw(const console::Screen&, std::string_view text) override { raw += text; }
  void WriteRawLineEnd(const console::Screen&) override { raw += "\r\n"; }
  void Release(const console::Screen&) override { ++releases; }
  bool live_input() const override { return false; }
  bool interactive() const override { return interactive_; }
  // One scripted key per call, as a terminal delivers a key typed after the
  // wait began; false once the script is used up.
  console::KeysRead Pump(int) override {
    if (screen_ != nullptr) {
      std::vector<std::string> rows;
      for (int row = 1; row <= console::kScreenRows; ++row) rows.push_back(screen_->RowText(row));
      screens.push_back(rows);
    }
    if (script_.empty()) return {.key_downs = {}, .ended = true};
    const console::Key key = script_.front();
    script_.pop_front();
    return {.key_downs = {key}};
  }
  void OnBell() override { ++bells; }

  // The screen as each wait for a key found it.
  std::vector<std::vector<std::string>> screens;
  std::string raw;
  int bells = 0;
  int releases = 0;

 private:
  bool interactive_;
  console::Screen* screen_ = nullptr;
  std::deque<console::Key> script_;
};

}  // namespace testing_support

#endif  // ASTAVOLTRIX_TESTS_SUPPORT_FAKE_BACKEND_H_
