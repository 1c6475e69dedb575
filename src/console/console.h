#ifndef ASTAVOLTRIX_CONSOLE_CONSOLE_H_
#define ASTAVOLTRIX_CONSOLE_CONSOLE_H_

// The console operations the calculator is written against, on the state
// object alive now (TheConsole). Each one notes the calculator's statement in
// progress, which a run-time error reports as its location.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string_view>

#include "console/backend.h"
#include "console/basic_types.h"
#include "console/console_state.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace console {

using Where = std::source_location;
inline constexpr bool kLineEnd = true;
inline constexpr bool kNoLineEnd = false;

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

}  // namespace console

#endif  // ASTAVOLTRIX_CONSOLE_CONSOLE_H_
