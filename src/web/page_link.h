#ifndef ASTAVOLTRIX_WEB_PAGE_LINK_H_
#define ASTAVOLTRIX_WEB_PAGE_LINK_H_

#include <string>
#include <string_view>

// The program's side of the page's script (page.js): the terminal's bytes
// out, typed bytes in, printouts, the end. Everything the page backend and
// the page printer do outside WebAssembly goes through here.
namespace web {

// Bytes for the page's terminal, as a terminal would take them.
void ShowBytes(std::string_view bytes);
// What the page has queued for the program (the kitty protocol's key
// sequences, pasted text), without waiting.
std::string TakeInput();
// Suspends the program until the page has input for it, or timeout_ms has
// passed (negative: without limit). The browser runs meanwhile: nothing
// spins.
void WaitForInput(int timeout_ms);

enum class PrintKind { kReport, kScreen };
// Hands a finished printout to the page's print dialog.
void PrintOnPage(PrintKind kind, std::string_view text);

// Tells the page the program has ended with this exit status, and suspends
// until the user asks for a new start.
void WaitForRestart(int exit_status);

}  // namespace web

#endif  // ASTAVOLTRIX_WEB_PAGE_LINK_H_
