#include "console/line_editor.h"

#include <algorithm>

#include "console/edit_keys.h"
#include "console/end_requests.h"
#include "errors/raise_error.h"

namespace console {
namespace {

// The cursor is visible only while the editor waits for a key: a thin line in
// overwrite mode, a half block in insert mode. Whatever ends the wait (a key,
// or error 62 at the end of the input) hides it again.
class VisibleCursor {
 public:
  VisibleCursor(Screen& screen, bool insert) : screen_(screen) {
    screen_.SetCursorShape(insert ? CursorShape::kHalfBlock : CursorShape::kLine);
  }
  ~VisibleCursor() { screen_.SetCursorShape(CursorShape::kHidden); }
  VisibleCursor(const VisibleCursor&) = delete;
  VisibleCursor& operator=(const VisibleCursor&) = delete;

 private:
  Screen& screen_;
};

// The keys that end insert mode before their own effect.
bool EndsInsertMode(EditAction action) {
  switch (action) {
    case EditAction::kEnter:
    case EditAction::kLeft:
    case EditAction::kRight:
    case EditAction::kHome:
    case EditAction::kEnd:
    case EditAction::kWordLeft:
    case EditAction::kWordRight:
    case EditAction::kDeleteToEnd:
    case EditAction::kClear:
    case EditAction::kLineFeed:
    case EditAction::kInterrupt:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string EditLine(Screen& screen, Keyboard& keyboard) {
  LineEditor editor(screen, keyboard);
  // The editor draws its field cell by cell, which a text stream never sees:
  // the stream gets the line as entered, or as it stood when the input ended.
  try {
    while (editor.Step()) {
    }
  } catch (const errors::RuntimeError&) {
    screen.TellObserver(editor.line().text());
    throw;
  }
  screen.TellObserver(editor.line().text());
  return editor.line().text();
}

LineEditor::LineEditor(Screen& screen, Keyboard& keyboard)
    : screen_(screen),
      keyboard_(keyboard),
      origin_row_(screen.row()),
      origin_column_(screen.column()) {
  // Row 25 lies outside the window; a field there would have nowhere to
  // continue, so it starts on row 24 as a line end from row 25 would.
  if (origin_row_ > kWindowBottom) {
    screen_.ScrollWindow();
    origin_row_ = kWindowBottom;
  }
  screen_.SetCursorShape(CursorShape::kHidden);
}

LineEditor::Position LineEditor::Reveal(std::size_t index) {
  // The field is one run of cells: past column 80 it goes on at column 1 of
  // the next row. An origin at column 81 (a prompt that filled its row)
  // therefore starts the field on the next row.
  const int offset = origin_column_ - 1 + static_cast<int>(index);
  while (origin_row_ + offset / kScreenColumns > kWindowBottom) {
    screen_.ScrollWindow();
    --origin_row_;
  }
  return Position{origin_row_ + offset / kScreenColumns, offset % kScreenColumns + 1};
}

void LineEditor::Redraw() {
  const std::string& text = line_.text();
  const std::size_t first = static_cast<std::size_t>(
      std::mismatch(text.begin(), text.end(), shown_.begin(), shown_.end()).first - text.begin());
  const std::size_t end = std::max(text.size(), shown_.size());
  for (std::size_t i = first; i < end; ++i) {
    const Position at = Reveal(i);
    screen_.PutCell(at.row, at.column, i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
  }
  shown_ = text;
}

void LineEditor::PlaceCursor() {
  const Position at = Reveal(line_.cursor());
  screen_.MoveTo(at.row, at.column);
}

void LineEditor::PlaceAfterText() {
  // Column 81 after a text that ends in column 80, as writing the text would
  // leave it: the line end that follows is then one line end, not two.
  if (line_.length() == 0) {
    screen_.MoveTo(origin_row_, origin_column_);
    return;
  }
  const Position last = Reveal(line_.length() - 1);
  screen_.MoveTo(last.row, last.column + 1);
}

Key LineEditor::NextKey() {
  if (held_) {
    const Key key = *held_;
    held_.reset();
    return key;
  }
  PlaceCursor();
  screen_.TellLineEdited(line_.text(), line_.cursor());
  // TakeKey pumps the key input, and the backend brings the terminal up to
  // the model before every wait for input: the field, the cursor position and
  // its shape are on view while the user types.
  VisibleCursor cursor(screen_, line_.insert_mode());
  return keyboard_.TakeKey();
}

bool LineEditor::Step() {
  const Key key = NextKey();
  if (ClassifyEditKey(key) == EditAction::kEnter) {
    line_.set_insert_mode(false);
    line_.End();
    PlaceAfterText();
    return false;
  }
  Act(key);
  Redraw();
  return true;
}

void LineEditor::PutGroup(Key first) {
  // Characters typed ahead go in as one change: one redraw, and one refusal
  // for the whole group if it does not fit.
  std::string group(1, static_cast<char>(first.character));
  while (group.size() < kMaxGroup && keyboard_.KeyWaiting()) {
    const Key next = keyboard_.TakeKey();
    if (ClassifyEditKey(next) != EditAction::kPut) {
      held_ = next;
      break;
    }
    group += static_cast<char>(next.character);
  }
  if (!line_.Put(group)) screen_.Beep();
}

void LineEditor::Act(Key key) {
  const EditAction action = ClassifyEditKey(key);
  if (EndsInsertMode(action)) line_.set_insert_mode(false);
  switch (action) {
    case EditAction::kPut:
      PutGroup(key);
      break;
    case EditAction::kBackspace:
      line_.Backspace();
      break;
    case EditAction::kDelete:
      line_.Delete();
      break;
    case EditAction::kToggleInsert:
      line_.ToggleInsertMode();
      break;
    case EditAction::kLeft:
      line_.Left();
      break;
    case EditAction::kRight:
      if (!line_.Right()) screen_.Beep();
      break;
    case EditAction::kHome:
      line_.Home();
      break;
    case EditAction::kEnd:
      line_.End();
      break;
    case EditAction::kWordLeft:
      line_.WordLeft();
      break;
    case EditAction::kWordRight:
      line_.WordRight();
      break;
    case EditAction::kDeleteToEnd:
      line_.DeleteToEnd();
      break;
    case EditAction::kClear:
      line_.Clear();
      break;
    case EditAction::kTab:
      if (!line_.Tab()) screen_.Beep();
      break;
    case EditAction::kKeyLabels:
      screen_.SetKeyLabels(!screen_.key_labels_shown());
      break;
    case EditAction::kInterrupt:
      line_.End();
      PlaceCursor();
      screen_.TellObserver(line_.text());  // a text stream: the line, then *Break*
      throw BreakPressed{};
    case EditAction::kBreak:
      PlaceCursor();  // a key held from a typed-ahead group came without a wait
      screen_.TellObserver(line_.text());
      throw BreakPressed{};
    case EditAction::kBeep:
      screen_.Beep();
      break;
    case EditAction::kEnter:  // taken by Step
    case EditAction::kLineFeed:
    case EditAction::kNothing:
      break;
  }
}

}  // namespace console
