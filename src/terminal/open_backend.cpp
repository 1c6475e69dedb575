#include "terminal/open_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "terminal/stream_backend.h"
#include "terminal/terminal_backend.h"
#include "terminal/terminal_traits.h"

namespace terminal {

std::unique_ptr<console::ConsoleBackend> OpenBackend(Session& session, std::string* refusal) {
  if (isatty(session.output_fd()) == 1) {
    const TerminalTraits traits = TraitsFromEnvironment();
    if (!traits.cursor_addressing) {
      // A screen drawn as a stream on such a terminal would be a jumble,
      // and the line editor's echo needs the cursor placed: better one
      // clear line than that. Redirected output still gives the text.
      if (refusal != nullptr) {
        const char* term = std::getenv("TERM");
        *refusal = std::string("this terminal (TERM=") + (term ? term : "") +
                   ") cannot place the cursor; use one that can, or redirect the output "
                   "for plain text";
      }
      return nullptr;
    }
    auto backend = std::make_unique<TerminalBackend>(session, traits);
    if (!backend->Prepare()) return nullptr;
    return backend;
  }
  auto backend = std::make_unique<StreamBackend>(session, TraitsFromEnvironment().utf8);
  if (!backend->Prepare()) return nullptr;
  return backend;
}

}  // namespace terminal
