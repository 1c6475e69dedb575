#ifndef ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/lines_backend.h"
#include "terminal/session.h"
#include "vt/line_echo.h"

namespace terminal {

// The console when the output is redirected: the screen as plain lines, each
// row as it shows, written once final (Transcript), no screen drawn. The keys
// come from input_fd, which may still be a terminal: then the line being
// edited is shown there as it is typed, and the program is a job of its
// shell.
class StreamBackend : public LinesBackend {
 public:
  // session outlives the backend; utf8: the locale's, for the glyphs.
  StreamBackend(Session& session, bool utf8);
  ~StreamBackend() override;
  StreamBackend(const StreamBackend&) = delete;
  StreamBackend& operator=(const StreamBackend&) = delete;

  // False when the input terminal cannot be set up.
  bool Prepare();

  void Flush(const console::Screen& screen) override;
  void Release(const console::Screen&) override { session_.GiveBack(true); }
  bool live_input() const override { return session_.input_is_terminal(); }
  bool interactive() const override { return false; }

  // A beep is no byte of the text: nothing to do for it.
  void OnCharacter(std::uint8_t) override { field_.reset(); }
  void OnLineEnd() override;
  void OnClear() override {
    field_.reset();
    line_typed_ = false;
  }

 private:
  // Nothing drawn to retake after a stop or a resize: shown anew are the
  // text so far and the echo.
  void Repaint() override { Show(); }
  // At the end and at a stop the echo goes, so that the terminal is left as
  // the lines sent make it.
  void AppendFarewell();
  // The rest of the screen, the last line ended.
  void AppendLastWords();
  // The rows final so far, and the field being edited on the keys' terminal.
  void Show();
  // out() to the output; the echo is wiped first when out() holds text,
  // which is the line it stood for, finished.
  void Send();
  void WipeEcho();
  int EchoWidth() const;
  std::string& out() { return session_.out(); }

  // The output's unfinished line as sent: what a tee has shown of its row.
  std::string sent_open_line_;
  // The keys' terminal, opened for writing; -1 when the keys are redirected.
  int echo_fd_ = -1;
  bool own_echo_fd_ = false;
  // The output is a pipe (or a socket), whose reader may copy it onto the
  // keys' terminal; a file cannot.
  bool copied_back_ = true;
  vt::LineEcho echo_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
