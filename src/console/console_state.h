#ifndef ASTAVOLTRIX_CONSOLE_CONSOLE_STATE_H_
#define ASTAVOLTRIX_CONSOLE_CONSOLE_STATE_H_

#include <source_location>

#include "console/backend.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "errors/statement.h"
#include "printer/printer_channel.h"
#include "printer/printer_device.h"

namespace console {

// The console's part of the program's state: the screen, the keyboard, the
// backend that shows them, the printer channel and the calculator's statement
// in progress. The program's state holds one; the console operations
// (console::Console) are handed it.
class ConsoleState {
 public:
  explicit ConsoleState(printer::PrinterDevice& printer);
  // Releases the console, if no stop has yet.
  ~ConsoleState();
  ConsoleState(const ConsoleState&) = delete;
  ConsoleState& operator=(const ConsoleState&) = delete;

  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  // None until OpenConsole.
  ConsoleBackend* backend() { return backend_; }
  void set_backend(ConsoleBackend* backend) { backend_ = backend; }
  printer::PrinterChannel& printer() { return printer_; }
  // Gives the backend its terminal back, the key labels hidden; idempotent.
  void Release();

  errors::Statement statement() const { return statement_; }
  void NoteStatement(const std::source_location& where) { statement_ = errors::StatementAt(where); }

 private:
  Screen screen_;
  Keyboard keyboard_;
  ConsoleBackend* backend_ = nullptr;
  printer::PrinterChannel printer_;
  errors::Statement statement_;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_CONSOLE_STATE_H_
