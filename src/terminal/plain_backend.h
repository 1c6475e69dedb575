#ifndef ASTAVOLTRIX_TERMINAL_PLAIN_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_PLAIN_BACKEND_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/lines_backend.h"
#include "terminal/session.h"

namespace terminal {

// The console as plain lines on the terminal itself, for a terminal that
// cannot place the cursor (TERM=dumb, a serial line, an editor's shell
// buffer) or for a screen reader or a log (--plain): the screen's rows once
// final (Transcript), the bell as the terminal's own. Keys typed on the
// terminal come as lines, with the terminal's own line editing and echo: the
// editor takes a line as typed, a key wait the first key of a line (Enter
// alone is Enter) and the rest of that line goes. Redirected keys are read as
// a stream's are, and the lines typed are then written as finished lines.
class PlainBackend : public LinesBackend {
 public:
  // session outlives the backend; utf8: the locale's, for the glyphs.
  PlainBackend(Session& session, bool utf8);
  ~PlainBackend() override;
  PlainBackend(const PlainBackend&) = delete;
  PlainBackend& operator=(const PlainBackend&) = delete;

  void Prepare();

  void Flush(const console::Screen& screen) override;
  void Release(const console::Screen&) override { session_.GiveBack(true); }
  // Lines are read as the program asks for keys, as redirected input is.
  bool live_input() const override { return false; }
  bool interactive() const override { return echoed_; }
  console::KeysRead Pump(int timeout_ms) override;

  void OnBell() override;
  void OnCharacter(std::uint8_t) override { EndField(false); }
  void OnLineEnd() override;
  void OnClear() override {
    EndField(false);
    line_typed_ = false;
  }

 private:
  // The terminal stops the program itself (its suspend key is a signal in
  // line mode); nothing is drawn to retake after, but the shell has written
  // its lines meanwhile, so the prompt waiting for an answer is shown again
  // on a line of its own.
  void Retake() override { transcript_.LineTaken(); }
  void Repaint() override { Show(); }
  // The rows final so far, sent.
  void Show();
  // The editor's line is done: the terminal has echoed it already, up to
  // the row the output position stands on (the field's own row when the
  // editor's line end has moved the position past it).
  void EndField(bool after_line_end);

  // The keys are the terminal's, in its own line mode: it echoes them.
  bool echoed_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_PLAIN_BACKEND_H_
