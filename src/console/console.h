#ifndef ASTAVOLTRIX_CONSOLE_CONSOLE_H_
#define ASTAVOLTRIX_CONSOLE_CONSOLE_H_

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

#include "console/backend.h"
#include "console/basic_types.h"
#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "errors/error_code.h"
#include "errors/statement.h"

namespace console {

using Where = std::source_location;
inline constexpr bool kLineEnd = true;
inline constexpr bool kNoLineEnd = false;

// The console operations the calculator is written against, on the console
// state it is handed. Each one the calculator calls notes the statement in
// progress, which a run-time error reports as its location: the defaulted
// Where is the caller's line. A Console holds only a reference to its state:
// any number of them may work on one state, and two states on two threads
// never meet.
class Console {
 public:
  explicit Console(ConsoleState& state) : state_(state) {}

  // Shows the console on the backend, which stays its backend until the end.
  void OpenConsole(ConsoleBackend& backend);
  void ReleaseConsole();

  void ClearScreen(Where where = Where::current());
  void SetColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                 Where where = Where::current());
  void Locate(std::optional<int> row, std::optional<int> column, Where where = Where::current());
  // The next print statement goes to the printer, up to its line end.
  void UsePrinter();
  // A print item: to the screen, or to the printer after UsePrinter.
  void PrintText(std::string_view text, bool line_end, Where where = Where::current());
  void PrintInteger(std::int32_t value, bool line_end, Where where = Where::current());
  void PrintReal(Real value, bool line_end, Where where = Where::current());
  void Beep(Where where = Where::current());
  void SetCursorShape(CursorShape shape);
  void WriteRaw(std::string_view text);
  void WriteRawLineEnd();
  void Flush();

  void WaitKey(Where where = Where::current());
  KeyText ReadKey(Where where = Where::current());
  Real InputNumber(std::string_view prompt, Where where = Where::current());

  // What the runtime asks of the console when an error is taken and when the
  // program stops.
  // The statement noted last: the one in progress.
  errors::Statement StatementInProgress() const { return state_.statement(); }
  // Output goes back to the screen, as taking a run-time error does at once.
  void EndPrinterRouting();
  // Closes the printer channel; the next byte for it opens it again. Gives the
  // fault of a printout the printer did not finish, or kNoError.
  errors::ErrorCode ClosePrinter();
  // The backend is open and has the terminal for both input and output.
  bool Interactive() const;
  void DiscardKeys();
  // Lets time pass on the backend, keys arriving meanwhile (see
  // ConsoleBackend::Pause).
  void Pause(int milliseconds);
  // Waits for a key and removes it. At the end of the input: error 62.
  Key TakeKey();

 private:
  void Note(const Where& where) { state_.NoteStatement(where); }
  void PrintItem(std::string_view item, bool line_end);

  ConsoleState& state_;
};

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_CONSOLE_H_
