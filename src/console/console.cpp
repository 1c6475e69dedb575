#include "console/console.h"

#include <string>

#include "console/input_number.h"
#include "console/real_format.h"
#include "errors/statement.h"
#include "printer/printer_channel.h"

namespace console {
namespace {

Screen screen;
Keyboard keyboard;
ConsoleBackend* backend = nullptr;

void PrintItem(std::string_view item, bool line_end) {
  printer::PrinterChannel& printer = printer::ThePrinterChannel();
  if (printer.routing()) {
    printer.PrintItem(item, line_end);
  } else {
    screen.PrintText(item, line_end);
  }
}

}  // namespace

Screen& TheScreen() { return screen; }
Keyboard& TheKeyboard() { return keyboard; }
ConsoleBackend* TheBackend() { return backend; }

void OpenConsole(ConsoleBackend& chosen) {
  backend = &chosen;
  screen.set_observer(backend);
  keyboard.set_input(backend, backend->live_input());
  backend->Open(screen);
  // The console keeps the cursor hidden; only the line editor shows it.
  screen.SetCursorShape(CursorShape::kHidden);
}

void ReleaseConsole() {
  if (backend == nullptr) return;
  if (screen.key_labels_shown()) screen.SetKeyLabels(false);
  backend->Release(screen);
}

void ClearScreen(Where where) {
  errors::NoteStatement(where);
  screen.ClearScreen();
}

void SetColour(std::optional<int> foreground, std::optional<int> background, Where where) {
  errors::NoteStatement(where);
  screen.SetColour(foreground, background);
}

void Locate(std::optional<int> row, std::optional<int> column, Where where) {
  errors::NoteStatement(where);
  screen.Locate(row, column);
}

void PrintText(std::string_view text, bool line_end, Where where) {
  errors::NoteStatement(where);
  PrintItem(text, line_end);
}

void PrintInteger(std::int32_t value, bool line_end, Where where) {
  errors::NoteStatement(where);
  PrintItem(IntegerText(value), line_end);
}

void PrintReal(Real value, bool line_end, Where where) {
  errors::NoteStatement(where);
  PrintItem(FormatReal(value) + ' ', line_end);
}

void Beep(Where where) {
  errors::NoteStatement(where);
  screen.Beep();
}

void SetCursorShape(CursorShape shape) { screen.SetCursorShape(shape); }

void WriteRaw(std::string_view text) {
  if (backend) backend->WriteRaw(screen, text);
}

void WriteRawLineEnd() {
  if (backend) backend->WriteRawLineEnd(screen);
  screen.RawLineEnd();
}

void Flush() {
  if (backend) backend->Flush(screen);
}

void WaitKey(Where where) {
  errors::NoteStatement(where);
  keyboard.WaitKey();
}

KeyText ReadKey(Where where) {
  errors::NoteStatement(where);
  return keyboard.ReadKey();
}

Real InputNumber(std::string_view prompt, Where where) {
  errors::NoteStatement(where);
  return InputNumber(screen, keyboard, prompt);
}

}  // namespace console
