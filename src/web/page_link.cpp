/*
 * Passes the program's calls to the page's script: the functions in namespace web, the clock
 * apart, reduce their arguments to numbers and pointers for an EM_JS stub, which calls a method of
 * Module.page. That object must therefore exist before the first call. Pointers reach the script
 * as byte offsets into the program's memory. The waits for input, sleep and restart hand over a
 * wake callback, and the program goes on only once it is called.
 */
#include "web/page_link.h"

#include <emscripten.h>

#include <cstddef>

// The page's script keeps its half of the link on Module.page. The waits
// return through Asyncify: the program's stack is put aside while the
// browser runs, and taken up again when the page wakes it. The page draws
// the rows in the call, from the program's memory: nothing is copied.

// clang-format off
EM_JS(void, astavoltrix_open_screen, (const char32_t* glyphs, int key_flags), {
  Module.page.openScreen(HEAPU32.subarray(glyphs >> 2, (glyphs >> 2) + 256), key_flags);
});

EM_JS(void, astavoltrix_show_rows, (const std::uint8_t* cells, std::uint32_t rows, int cursor_row,
                                    int cursor_column, int cursor_shape), {
  Module.page.showRows(HEAPU8, cells, rows >>> 0, cursor_row, cursor_column, cursor_shape);
});

EM_JS(void, astavoltrix_ring, (), { Module.page.ring(); });

// A string_view need not end in a zero byte, so its length goes along.
EM_JS(void, astavoltrix_announce, (const char* text, std::size_t length), {
  Module.page.announce(UTF8ToString(text, length));
});

EM_JS(void, astavoltrix_close_screen, (), { Module.page.closeScreen(); });

EM_JS(std::size_t, astavoltrix_take_input, (char* buffer, std::size_t capacity), {
  return Module.page.takeInput(HEAPU8, buffer, capacity);
});

EM_JS(void, astavoltrix_wait_input, (int timeout_ms, int editing), {
  Asyncify.handleSleep(function(wake) {
    Module.page.waitInput(timeout_ms, editing !== 0, function() { wake(); });
  });
});

EM_JS(void, astavoltrix_sleep, (int ms), {
  Asyncify.handleSleep(function(wake) { Module.page.sleep(ms, function() { wake(); }); });
});

// slice copies the bytes, so the page can still read them after PagePrinter::Close has cleared its
// text.
EM_JS(void, astavoltrix_print, (int kind, const char* text, std::size_t length), {
  Module.page.print(kind === 0 ? "report" : "screen", HEAPU8.slice(text, text + length));
});

EM_JS(void, astavoltrix_wait_restart, (int exit_status), {
  Asyncify.handleSleep(function(wake) { Module.page.ended(exit_status, function() { wake(); }); });
});
// clang-format on

namespace web {

// showRows gets an address without a size, so the script has to count on this layout: 25 * 80 * 2
// bytes.
static_assert(sizeof(PageCells) == 4000);

void OpenScreen(const char32_t* glyphs, int key_flags) {
  astavoltrix_open_screen(glyphs, key_flags);
}

void ShowRows(const PageCells& cells, std::uint32_t rows, PageCursor cursor) {
  astavoltrix_show_rows(cells, rows, cursor.row, cursor.column, static_cast<int>(cursor.shape));
}

void Ring() { astavoltrix_ring(); }

void Announce(std::string_view text) {
  if (!text.empty()) astavoltrix_announce(text.data(), text.size());
}

void CloseScreen() { astavoltrix_close_screen(); }

std::string TakeInput() {
  std::string input;
  char buffer[1024];
  for (;;) {
    const std::size_t n = astavoltrix_take_input(buffer, sizeof buffer);
    input.append(buffer, n);
    // A full buffer may mean more is waiting: 1500 queued bytes would come as 1024, then 476,
    // which ends the loop.
    if (n < sizeof buffer) return input;
  }
}

std::int64_t PageClockMicros() noexcept {
  // From milliseconds with a fraction: 2.5 becomes 2500.
  return static_cast<std::int64_t>(emscripten_get_now() * 1000.0);
}

void WaitForInput(int timeout_ms, bool editing) {
  astavoltrix_wait_input(timeout_ms, editing ? 1 : 0);
}

void SleepInPage(int milliseconds) { astavoltrix_sleep(milliseconds); }

void PrintOnPage(PrintKind kind, std::string_view text) {
  // The stub takes every number but 0 for a screen.
  astavoltrix_print(kind == PrintKind::kReport ? 0 : 1, text.data(), text.size());
}

void WaitForRestart(int exit_status) { astavoltrix_wait_restart(exit_status); }

}  // namespace web
