#ifndef ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "terminal/job_control.h"
#include "terminal/key_source.h"
#include "terminal/line_echo.h"
#include "terminal/session.h"

namespace terminal {

// The console when the output is redirected: the text as plain lines, what
// the program writes in the order written, each line ended by a line feed
// and without trailing blanks, and each new screen begun on a line of its
// own; no screen drawn. The keys come from input_fd, which may still be a
// terminal: then the line being edited is shown there as it is typed, and
// the program is a job of its shell.
class StreamBackend : public console::ConsoleBackend {
 public:
  // session outlives the backend.
  explicit StreamBackend(Session& session);
  ~StreamBackend() override;
  StreamBackend(const StreamBackend&) = delete;
  StreamBackend& operator=(const StreamBackend&) = delete;

  // False when the input terminal cannot be set up.
  bool Prepare();

  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void Open(console::Screen&) override {}
  void Release(const console::Screen&) override { session_.GiveBack(true); }
  bool live_input() const override { return session_.input_is_terminal(); }
  bool interactive() const override { return false; }
  console::KeysRead Pump(int timeout_ms) override { return keys_.Pump(timeout_ms); }

  void OnBell() override;
  void OnCharacter(std::uint8_t character) override;
  void OnLineEnd() override;
  void OnClear() override;
  void OnLineEdited(std::string_view text, std::size_t cursor) override;

 private:
  struct Field {
    std::string text;
    std::size_t cursor;
  };

  // At the end and at a stop the echo goes, so that the terminal is left as
  // the lines sent make it.
  void AppendFarewell();
  // The last line is ended like every other; its trailing blanks stay
  // unwritten.
  void AppendLastWords();
  // The text so far, and the field being edited on the keys' terminal.
  void Show();
  void Put(std::uint8_t character);
  void EndLine();
  // out() to the output; the echo is wiped first when out() holds text,
  // which is the line it stood for, finished.
  void Send();
  void WipeEcho();
  int EchoWidth() const;
  std::string& out() { return session_.out(); }

  Session& session_;
  KeySource keys_;
  JobControl jobs_;
  // The unfinished line as written, its trailing blanks included; those
  // (`held_blanks_` of them) go out only when something follows them.
  std::string line_;
  std::size_t held_blanks_ = 0;
  // What of line_ has gone out.
  std::string sent_;
  // The keys' terminal, opened for writing; -1 when the keys are redirected.
  int echo_fd_ = -1;
  bool own_echo_fd_ = false;
  // The output is a pipe (or a socket), whose reader may copy it onto the
  // keys' terminal; a file cannot.
  bool copied_back_ = true;
  LineEcho echo_;
  // The editor's field while it waits for a key.
  std::optional<Field> field_;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
