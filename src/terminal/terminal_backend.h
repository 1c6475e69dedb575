#ifndef ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_

#include <cstddef>
#include <string_view>

#include "terminal/session.h"
#include "terminal/session_backend.h"
#include "vt/renderer.h"
#include "vt/terminal_traits.h"

namespace terminal {

// The console on a terminal: the screen drawn by the renderer on the
// session's output, which is one. The keys come from the session's input, a
// terminal too (then the two talk at start, and the program is a job of its
// shell) or redirected input.
class TerminalBackend : public SessionBackend {
 public:
  // session outlives the backend.
  TerminalBackend(Session& session, vt::TerminalTraits traits);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // False when the terminal cannot be set up.
  bool Prepare();

  void Open(console::Screen& screen) override;
  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void Release(const console::Screen& screen) override;
  bool live_input() const override { return session_.input_is_terminal(); }
  bool interactive() const override { return session_.input_is_terminal(); }
  console::KeysRead Pump(int timeout_ms) override;

  void OnBell() override;

 private:
  // The last frame, and the cursor where the model has it.
  void AppendFarewell(std::string& out);
  // Whether row 25 shows the key-label line as the model has it, so that
  // the undo that blanks it may be given.
  bool ShowsKeyLabels(const console::Screen& screen) const;
  void SwitchKeyLabelUndo(bool on) { session_.undo().Switch(key_label_undo_, on); }
  // After a stop, or several sizes come and gone since the last look (the
  // one found now perhaps the same as before): what the terminal shows is
  // not known.
  void Retake() override;
  void Resized() override { Retake(); }
  void Repaint() override {
    if (screen_ != nullptr) Flush(*screen_);
  }
  // Typed keys only: redirected input is no answer to what the screen
  // shows.
  bool HoldsKeys() const override {
    return session_.input_is_terminal() && renderer_.shows_notice();
  }
  // Ctrl+C or Ctrl+\ typed at the notice of a terminal too small: the
  // program ends as the terminal's own interrupt or quit would end it,
  // since the user cannot see the screen the key would act on.
  void EndOnInterruptAtNotice();
  void ReadSize();

  vt::TerminalTraits traits_;
  vt::Renderer renderer_;
  const console::Screen* screen_ = nullptr;
  // The undo stack's entry that blanks row 25, on while the terminal may
  // show the key-label line: a crash, or an end by a signal in the middle
  // of a write, cannot make the last frame that would blank it.
  std::size_t key_label_undo_ = UndoStack::kCapacity;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_TERMINAL_BACKEND_H_
