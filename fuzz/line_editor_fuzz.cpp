// Arbitrary keys through the line editor: the first bytes place the field
// (row, column) and choose live or redirected input; every following pair is
// one key (character, scan code), with Enter added at the end. After every
// key the line stays within its limit, the cursor inside it, the output
// position on the grid, and the field on the screen shows the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/end_requests.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "errors/raise_error.h"
#include "support/key_script.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEditor(const console::LineEditor& editor, const console::Screen& screen) {
  using namespace console;
  const LineBuffer& line = editor.line();
  Check(line.length() <= LineBuffer::kMaxLength);
  Check(line.cursor() <= line.length());
  Check(screen.row() >= 1 && screen.row() <= kScreenRows);
  Check(screen.column() >= 1 && screen.column() <= kScreenColumns + 1);
  Check(editor.origin_row() >= kWindowTop && editor.origin_row() <= kWindowBottom);
  Check(editor.origin_column() >= 1 && editor.origin_column() <= kScreenColumns + 1);
  for (std::size_t i = 0; i < line.length(); ++i) {
    const int offset = editor.origin_column() - 1 + static_cast<int>(i);
    const int row = editor.origin_row() + offset / kScreenColumns;
    Check(row <= kWindowBottom);
    Check(screen.At(row, offset % kScreenColumns + 1).character ==
          static_cast<std::uint8_t>(line.text()[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console;
  if (size < 3) return 0;
  const int row = 1 + data[0] % kScreenRows;
  const int column = 1 + data[1] % (kScreenColumns + 1);
  const bool live = data[2] & 1;
  const bool paced = data[2] & 2;
  std::vector<ScriptItem> items;
  for (std::size_t i = 3; i + 1 < size; i += 2) {
    items.push_back({Key{data[i], data[i + 1]}, paced && (data[i + 1] & 1)});
  }
  items.push_back({Key{13, 28}});

  Screen screen;
  Keyboard keyboard;
  ScriptedInput input(std::move(items));
  keyboard.set_input(&input, live);
  screen.MoveTo(row, column);
  LineEditor editor(screen, keyboard);
  try {
    while (editor.Step()) CheckEditor(editor, screen);
    CheckEditor(editor, screen);
    Check(editor.line().cursor() == editor.line().length());
  } catch (const errors::RuntimeError& error) {
    Check(error.code == errors::kInputPastEndOfFile);
  } catch (const BreakPressed&) {
    // Ctrl+C or Ctrl+Break.
  }
  Check(screen.cursor_shape() == CursorShape::kHidden);
  return 0;
}
