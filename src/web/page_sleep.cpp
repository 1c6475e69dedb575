// A sleep in the page must give the browser its turn: the WebAssembly
// library's own nanosleep waits by spinning, and the page could neither
// paint nor take a key meanwhile. The program sleeps only for the pause
// before its key prompt, in which keys already on their way are to arrive
// (and be discarded), so it is suspended through Asyncify instead. Defined
// here, it stands in for the library's.

#include <emscripten.h>
#include <time.h>

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  const double ms = static_cast<double>(request->tv_sec) * 1000.0 +
                    static_cast<double>(request->tv_nsec) / 1'000'000.0;
  emscripten_sleep(static_cast<unsigned>(ms + 0.5));
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}
