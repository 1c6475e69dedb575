#include "terminal/open_backend.h"

#include <unistd.h>

#include "terminal/stream_backend.h"
#include "terminal/terminal_backend.h"
#include "terminal/terminal_traits.h"

namespace terminal {

std::unique_ptr<console::ConsoleBackend> OpenBackend(int input_fd, int output_fd) {
  if (isatty(output_fd) == 1) {
    auto backend = std::make_unique<TerminalBackend>(input_fd, output_fd, TraitsFromEnvironment());
    if (!backend->Prepare()) return nullptr;
    return backend;
  }
  auto backend = std::make_unique<StreamBackend>(input_fd, output_fd);
  if (!backend->Prepare()) return nullptr;
  return backend;
}

}  // namespace terminal
