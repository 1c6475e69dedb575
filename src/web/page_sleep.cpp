// A sleep in the page must give the browser its turn: the WebAssembly
// library's own nanosleep waits by spinning, and the page could neither
// paint nor take a key meanwhile. The program sleeps only for the pause
// before its key prompt, in which keys already on their way are to arrive
// (and be discarded), so it is suspended through Asyncify instead, by the
// page's script like the other waits. Defined here, it stands in for the
// library's.

#include <emscripten.h>
#include <time.h>

// clang-format off
EM_JS(void, astavoltrix_sleep, (double ms), {
  Asyncify.handleSleep(function(wake) { Module.page.sleep(ms, function() { wake(); }); });
});
// clang-format on

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  const double ms = static_cast<double>(request->tv_sec) * 1000.0 +
                    static_cast<double>(request->tv_nsec) / 1'000'000.0;
  astavoltrix_sleep(ms);
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}
