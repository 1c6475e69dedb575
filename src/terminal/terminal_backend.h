#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_

#include <string>
#include <string_view>

#include "terminal/renderer.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_traits.h"

namespace terminal {

// The console on a terminal: the screen drawn on output_fd, which is one.
// The keys come from input_fd, a terminal too (then the two talk at start)
// or redirected input.
class TerminalBackend : public TerminalInput {
 public:
  TerminalBackend(int input_fd, int output_fd, TerminalTraits traits);
  ~TerminalBackend() override;

  // False when the terminal cannot be set up.
  bool Prepare();

  void Open(console::Screen& screen) override;
  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  bool interactive() const override { return input_is_terminal(); }

  void OnBell() override;

 private:
  void AppendFarewell(std::string& out) override;
  void Retake() override;
  // Several sizes may have come and gone since the last look, the one found
  // now perhaps the same as before: what the terminal shows is not known.
  void Resized() override {
    renderer_.Invalidate();
    ReadSize();
  }
  // Typed keys only: redirected input is no answer to what the screen shows.
  bool HoldsKeys() const override { return input_is_terminal() && renderer_.shows_notice(); }

  void ReadSize();
  // What is in out() so far, then the renderer's own bytes, in one write.
  void WriteOut();

  TerminalTraits traits_;
  Renderer renderer_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
