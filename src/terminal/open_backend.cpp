#include "terminal/open_backend.h"

#include <unistd.h>

#include "terminal/plain_backend.h"
#include "terminal/stream_backend.h"
#include "terminal/terminal_backend.h"
#include "terminal/terminfo_traits.h"

namespace terminal {

std::unique_ptr<console::ConsoleBackend> OpenBackend(Session& session, bool plain) {
  const vt::TerminalTraits traits = TraitsFromEnvironment();
  if (isatty(session.output_fd()) != 1) {
    // Plain lines already.
    auto backend = std::make_unique<StreamBackend>(session, traits.utf8);
    if (!backend->Prepare()) return nullptr;
    return backend;
  }
  if (plain || !traits.cursor_addressing) {
    // A screen drawn on a terminal that cannot place the cursor would be a
    // jumble: its rows as lines instead, typed as lines.
    auto backend = std::make_unique<PlainBackend>(session, traits.utf8);
    backend->Prepare();
    return backend;
  }
  auto backend = std::make_unique<TerminalBackend>(session, traits);
  if (!backend->Prepare()) return nullptr;
  return backend;
}

}  // namespace terminal
