#ifndef ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_

#include <cstdint>
#include <string_view>

#include "terminal/terminal_input.h"

namespace terminal {

// The console when the output is redirected: the text as a plain byte
// stream, what the program writes in the order written, with no screen
// drawn. The keys come from input_fd, which may still be a terminal.
class StreamBackend : public TerminalInput {
 public:
  StreamBackend(int input_fd, int output_fd);
  ~StreamBackend() override;

  // False when the input terminal cannot be set up.
  bool Prepare();

  void Flush(const console::Screen& screen) override;
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  bool interactive() const override { return false; }

  void OnBell() override;
  void OnCharacter(std::uint8_t character) override;
  void OnLineEnd() override;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_STREAM_BACKEND_H_
