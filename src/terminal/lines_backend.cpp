/*
 * Raw output ends the tracking of an edited line; each edit starts it afresh.
 */
#include "terminal/lines_backend.h"

namespace terminal {

void LinesBackend::WriteRaw(const console::Screen& screen, std::string_view text) {
  field_.reset();
  line_typed_ = false;
  transcript_.Raw(screen, text);
}

void LinesBackend::WriteRawLineEnd(const console::Screen& screen) {
  field_.reset();
  line_typed_ = false;
  transcript_.RawLineEnd(screen);
}

void LinesBackend::OnLineEdited(std::string_view text, std::size_t cursor) {
  line_typed_ = true;
  // Until a screen is set the field has no place, though the line counts as typed.
  if (screen_ != nullptr) field_ = vt::EditedField::At(*screen_, text, cursor);
}

}  // namespace terminal
