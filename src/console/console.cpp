#include "console/console.h"

#include <string>

#include "console/console_state.h"
#include "console/input_number.h"
#include "numeric/integer_text.h"
#include "numeric/real_format.h"

namespace console {
namespace {

Screen& TheScreen() { return TheConsole().screen(); }

void Note(const Where& where) { TheConsole().NoteStatement(where); }

void PrintItem(std::string_view item, bool line_end) {
  printer::PrinterChannel& printer = TheConsole().printer();
  if (printer.routing()) {
    printer.PrintItem(item, line_end);
  } else {
    TheScreen().PrintText(item, line_end);
  }
}

}  // namespace

void OpenConsole(ConsoleBackend& backend) {
  ConsoleState& console = TheConsole();
  console.set_backend(&backend);
  console.screen().set_observer(&backend);
  console.keyboard().set_input(&backend, backend.live_input());
  console.keyboard().set_show([&backend, &screen = console.screen()] { backend.Flush(screen); });
  backend.Open(console.screen());
  // The console keeps the cursor hidden; only the line editor shows it.
  console.screen().SetCursorShape(CursorShape::kHidden);
}

void ReleaseConsole() { TheConsole().Release(); }

void ClearScreen(Where where) {
  Note(where);
  TheScreen().ClearScreen();
}

void SetColour(std::optional<int> foreground, std::optional<int> background, Where where) {
  Note(where);
  TheScreen().SetColour(foreground, background);
}

void Locate(std::optional<int> row, std::optional<int> column, Where where) {
  Note(where);
  TheScreen().Locate(row, column);
}

void UsePrinter() { TheConsole().printer().UsePrinter(); }

void PrintText(std::string_view text, bool line_end, Where where) {
  Note(where);
  PrintItem(text, line_end);
}

void PrintInteger(std::int32_t value, bool line_end, Where where) {
  Note(where);
  PrintItem(numeric::IntegerText(value), line_end);
}

void PrintReal(Real value, bool line_end, Where where) {
  Note(where);
  PrintItem(numeric::PrintRealText(value), line_end);
}

void Beep(Where where) {
  Note(where);
  TheScreen().Beep();
}

void SetCursorShape(CursorShape shape) { TheScreen().SetCursorShape(shape); }

void WriteRaw(std::string_view text) {
  ConsoleState& console = TheConsole();
  if (console.backend() != nullptr) console.backend()->WriteRaw(console.screen(), text);
}

void WriteRawLineEnd() {
  ConsoleState& console = TheConsole();
  if (console.backend() != nullptr) console.backend()->WriteRawLineEnd(console.screen());
  console.screen().RawLineEnd();
}

void Flush() {
  ConsoleState& console = TheConsole();
  if (console.backend() != nullptr) console.backend()->Flush(console.screen());
}

void WaitKey(Where where) {
  Note(where);
  TheConsole().keyboard().WaitKey();
}

KeyText ReadKey(Where where) {
  Note(where);
  return TheConsole().keyboard().ReadKey();
}

Real InputNumber(std::string_view prompt, Where where) {
  Note(where);
  ConsoleState& console = TheConsole();
  return InputNumber(console.screen(), console.keyboard(), prompt);
}

errors::Statement StatementInProgress() { return TheConsole().statement(); }

void EndPrinterRouting() { TheConsole().printer().EndRouting(); }

errors::ErrorCode ClosePrinter() { return TheConsole().printer().Close(); }

bool Interactive() {
  ConsoleBackend* backend = TheConsole().backend();
  return backend != nullptr && backend->interactive();
}

void DiscardKeys() { TheConsole().keyboard().DiscardKeys(); }

Key TakeKey() { return TheConsole().keyboard().TakeKey(); }

}  // namespace console
