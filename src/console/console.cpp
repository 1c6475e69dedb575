/*
 * Carries out the calculator's console operations by passing each to the screen, keyboard, printer
 * channel or backend held in the shared ConsoleState. Operations that take a Where record it
 * before they act, so an error raised inside them is reported at the caller's line. Printing of
 * text, integers and reals meets in PrintItem, which picks the printer or the screen.
 */
#include "console/console.h"

#include <string>

#include "console/input_number.h"
#include "numeric/integer_text.h"
#include "numeric/real_format.h"

namespace console {

// Routing is asked for each item, so one statement printed in several pieces stays on the printer
// until its line end.
void Console::PrintItem(std::string_view item, bool line_end) {
  printer::PrinterChannel& printer = state_.printer();
  if (printer.routing()) {
    printer.PrintItem(item, line_end);
  } else {
    state_.screen().PrintText(item, line_end);
  }
}

void Console::OpenConsole(ConsoleBackend& backend) {
  state_.set_backend(&backend);
  state_.screen().set_observer(&backend);
  state_.keyboard().set_input(&backend, backend.live_input());
  // Captures the backend and the screen, not this Console, which may be a temporary, as in
  // RunProgram. Both must outlive the keyboard's use of the function.
  state_.keyboard().set_show([&backend, &screen = state_.screen()] { backend.Flush(screen); });
  // Comes after the wiring, so the screen already has its observer if the backend changes the
  // start position.
  backend.Open(state_.screen());
  // The console keeps the cursor hidden; only the line editor shows it.
  state_.screen().SetCursorShape(CursorShape::kHidden);
}

void Console::ReleaseConsole() { state_.Release(); }

void Console::ClearScreen(Where where) {
  Note(where);
  state_.screen().ClearScreen();
}

void Console::SetColour(std::optional<int> foreground, std::optional<int> background, Where where) {
  Note(where);
  state_.screen().SetColour(foreground, background);
}

void Console::Locate(std::optional<int> row, std::optional<int> column, Where where) {
  Note(where);
  state_.screen().Locate(row, column);
}

void Console::UsePrinter() { state_.printer().UsePrinter(); }

void Console::PrintText(std::string_view text, bool line_end, Where where) {
  Note(where);
  PrintItem(text, line_end);
}

// Numbers become text here, so screen and printer get the same characters.
void Console::PrintInteger(std::int32_t value, bool line_end, Where where) {
  Note(where);
  PrintItem(numeric::IntegerText(value), line_end);
}

void Console::PrintReal(Real value, bool line_end, Where where) {
  Note(where);
  PrintItem(numeric::PrintRealText(value), line_end);
}

void Console::Beep(Where where) {
  Note(where);
  state_.screen().Beep();
}

void Console::SetCursorShape(CursorShape shape) { state_.screen().SetCursorShape(shape); }

void Console::WriteRaw(std::string_view text) {
  // Before OpenConsole there is no backend, and the text is dropped.
  if (state_.backend() != nullptr) state_.backend()->WriteRaw(state_.screen(), text);
}

void Console::WriteRawLineEnd() {
  if (state_.backend() != nullptr) state_.backend()->WriteRawLineEnd(state_.screen());
  // The model is told of the line end even without a backend.
  state_.screen().RawLineEnd();
}

void Console::Flush() {
  if (state_.backend() != nullptr) state_.backend()->Flush(state_.screen());
}

void Console::WaitKey(Where where) {
  Note(where);
  state_.keyboard().WaitKey();
}

KeyText Console::ReadKey(Where where) {
  Note(where);
  return state_.keyboard().ReadKey();
}

Real Console::InputNumber(std::string_view prompt, Where where) {
  Note(where);
  // Qualified, as the bare name would find this member function instead of the free one.
  return console::InputNumber(state_.screen(), state_.keyboard(), prompt);
}

void Console::EndPrinterRouting() { state_.printer().EndRouting(); }

errors::ErrorCode Console::ClosePrinter() { return state_.printer().Close(); }

bool Console::Interactive() const {
  const ConsoleBackend* backend = state_.backend();
  // False until OpenConsole has set a backend.
  return backend != nullptr && backend->interactive();
}

void Console::DiscardKeys() { state_.keyboard().DiscardKeys(); }

Key Console::TakeKey() { return state_.keyboard().TakeKey(); }

void Console::Pause(int milliseconds) {
  if (ConsoleBackend* backend = state_.backend()) backend->Pause(milliseconds);
}

}  // namespace console
