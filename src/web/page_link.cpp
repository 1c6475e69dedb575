#include "web/page_link.h"

#include <emscripten.h>

#include <cstddef>

// The page's script keeps its half of the link on Module.page. The waits
// return through Asyncify: the program's stack is put aside while the
// browser runs, and taken up again when the page wakes it.

// clang-format off
EM_JS(void, astavoltrix_show, (const char* bytes, std::size_t length), {
  // A copy: the terminal may parse the bytes later, when the memory has moved on.
  Module.page.show(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(std::size_t, astavoltrix_take_input, (char* buffer, std::size_t capacity), {
  return Module.page.takeInput(HEAPU8.subarray(buffer, buffer + capacity));
});

EM_JS(void, astavoltrix_wait_input, (int timeout_ms), {
  Asyncify.handleSleep(function(wake) { Module.page.waitInput(timeout_ms, function() { wake(); }); });
});

EM_JS(void, astavoltrix_print, (int kind, const char* text, std::size_t length), {
  Module.page.print(kind === 0 ? "report" : "screen", HEAPU8.slice(text, text + length));
});

EM_JS(void, astavoltrix_wait_restart, (int exit_status), {
  Asyncify.handleSleep(function(wake) { Module.page.ended(exit_status, function() { wake(); }); });
});
// clang-format on

namespace web {

void ShowBytes(std::string_view bytes) {
  if (!bytes.empty()) astavoltrix_show(bytes.data(), bytes.size());
}

std::string TakeInput() {
  std::string input;
  char buffer[1024];
  for (;;) {
    const std::size_t n = astavoltrix_take_input(buffer, sizeof buffer);
    input.append(buffer, n);
    if (n < sizeof buffer) return input;
  }
}

void WaitForInput(int timeout_ms) { astavoltrix_wait_input(timeout_ms); }

void PrintOnPage(PrintKind kind, std::string_view text) {
  astavoltrix_print(kind == PrintKind::kReport ? 0 : 1, text.data(), text.size());
}

void WaitForRestart(int exit_status) { astavoltrix_wait_restart(exit_status); }

}  // namespace web
