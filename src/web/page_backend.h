#ifndef ASTAVOLTRIX_WEB_PAGE_BACKEND_H_
#define ASTAVOLTRIX_WEB_PAGE_BACKEND_H_

#include <string>
#include <string_view>

#include "console/backend.h"
#include "vt/key_stream.h"
#include "vt/renderer.h"
#include "vt/terminal_traits.h"

namespace web {

// The console in a web page: the screen drawn by the terminal's renderer on
// the page's terminal (xterm.js, 80 x 25, never resized as the program sees
// it), the keys decoded by the key stream the terminal uses from the kitty
// keyboard protocol's sequences, which the page makes of its key-down
// events and feeds it. A key wait suspends the program until the page has
// input.
class PageBackend : public console::ConsoleBackend {
 public:
  PageBackend();
  ~PageBackend() override;
  PageBackend(const PageBackend&) = delete;
  PageBackend& operator=(const PageBackend&) = delete;

  void Open(console::Screen& screen) override;
  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void Release(const console::Screen& screen) override;
  // Keys typed before a wait do not end it, as on a terminal.
  bool live_input() const override { return true; }
  bool interactive() const override { return true; }
  console::KeysRead Pump(int timeout_ms) override;
  // Suspends the program, as a key wait does, and gives the browser its turn.
  void Pause(int milliseconds) override;
  void OnBell() override;

 private:
  void Show();

  vt::TerminalTraits traits_;
  vt::Renderer renderer_;
  vt::KeyStream keys_;
  const console::Screen* screen_ = nullptr;
  bool opened_ = false;
  bool released_ = false;
  std::string out_;
};

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_PAGE_BACKEND_H_
