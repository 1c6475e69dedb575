#ifndef ASTAVOLTRIX_TERMINAL_LINES_BACKEND_H_
#define ASTAVOLTRIX_TERMINAL_LINES_BACKEND_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "terminal/session_backend.h"
#include "vt/edited_field.h"
#include "vt/transcript.h"

namespace terminal {

// What the two backends that show the screen as plain lines share: the
// transcript of its rows, and the editor's field while it waits for a key.
class LinesBackend : public SessionBackend {
 public:
  void Open(console::Screen& screen) override { screen_ = &screen; }
  void WriteRaw(const console::Screen& screen, std::string_view text) override;
  void WriteRawLineEnd(const console::Screen& screen) override;
  void OnLineEdited(std::string_view text, std::size_t cursor) override;

 protected:
  LinesBackend(Session& session, bool decodes, vt::Transcript::Options options)
      : SessionBackend(session, decodes), transcript_(options) {}

  vt::Transcript transcript_;
  const console::Screen* screen_ = nullptr;
  // The editor's field while it waits for a key.
  std::optional<vt::EditedField> field_;
  // The editor has a line whose line end has not come yet.
  bool line_typed_ = false;
};

}  // namespace terminal

#endif  // ASTAVOLTRIX_TERMINAL_LINES_BACKEND_H_
