#ifndef ASTAVOLTRIX_WEB_PAGE_LINK_H_
#define ASTAVOLTRIX_WEB_PAGE_LINK_H_

#include <cstdint>
#include <string>
#include <string_view>

// The program's side of the page's script (page.js): the screen's rows and
// cursor out, typed bytes in, what a screen reader is told, printouts, the
// end. Everything the page backend and the page printer do outside
// WebAssembly goes through here.
namespace web {

// The page's screen as the program shows it: 25 rows of 80 cells, each a
// character code of the code page and a PC text attribute.
inline constexpr int kPageRows = 25;
inline constexpr int kPageColumns = 80;
using PageCells = std::uint8_t[kPageRows * kPageColumns * 2];

enum class PageCursorShape { kHidden = 0, kLine = 1, kHalfBlock = 2 };
struct PageCursor {
  int row = 1;     // 1 to 25
  int column = 1;  // 1 to 80
  PageCursorShape shape = PageCursorShape::kHidden;
  friend bool operator==(const PageCursor&, const PageCursor&) = default;
};

// The page's screen takes over: the code page's glyphs (256 code points, by
// code) and the key protocol's flags, with which the page encodes keys.
void OpenScreen(const char32_t* glyphs, int key_flags);
// Draws the rows whose bit (1 << (row - 1)) is set in rows, then the cursor.
void ShowRows(const PageCells& cells, std::uint32_t rows, PageCursor cursor);
// The bell.
void Ring();
// Text for the page's live region (UTF-8): a screen reader says it.
void Announce(std::string_view text);
// The program stops taking keys: the page stops encoding them.
void CloseScreen();

// What the page has queued for the program (the kitty protocol's key
// sequences, pasted and typed text), without waiting.
std::string TakeInput();
// The page's clock, in microseconds: the browser's own, read without the
// C library's clock between (which costs a few calls out to the script and
// back at each read).
std::int64_t PageClockMicros() noexcept;
// Suspends the program until the page has input for it, or timeout_ms has
// passed (negative: without limit). The browser runs meanwhile: nothing
// spins. editing: the line editor waits (a phone's keyboard may offer the
// digits and the point).
void WaitForInput(int timeout_ms, bool editing);
// Suspends the program for that long (the pause before a key prompt), the
// browser taking its turn meanwhile.
void SleepInPage(int milliseconds);

enum class PrintKind { kReport, kScreen };
// Hands a finished printout to the page's print dialog.
void PrintOnPage(PrintKind kind, std::string_view text);

// Tells the page the program has ended with this exit status, and suspends
// until the user asks for a new start.
void WaitForRestart(int exit_status);

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_PAGE_LINK_H_
