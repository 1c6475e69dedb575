#include "print_devices/print_server_library.h"

#include <dlfcn.h>
#include <signal.h>

namespace printer {
namespace {

constexpr char kSystemLibrary[] = "libcups.so.2";

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

KeptPipeSignal::KeptPipeSignal() { known_ = ::sigaction(SIGPIPE, nullptr, &found_) == 0; }

KeptPipeSignal::~KeptPipeSignal() {
  struct sigaction now {};
  // Only what the library did is undone: a disposition the program changed
  // meanwhile (given back on its way out) stays.
  if (known_ && found_.sa_handler != SIG_IGN && ::sigaction(SIGPIPE, nullptr, &now) == 0 &&
      now.sa_handler == SIG_IGN) {
    ::sigaction(SIGPIPE, &found_, nullptr);
  }
}

std::unique_ptr<PrintServerLibrary> LoadPrintServerLibrary(const char* file) {
  const KeptPipeSignal kept;
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto l = std::make_unique<PrintServerLibrary>();
  bool whole = true;
#define ASTAVOLTRIX_PRINT_SERVER_FIND(function, member) \
  whole = whole && Find(library, #function, l->member);
  ASTAVOLTRIX_PRINT_SERVER_FUNCTIONS(ASTAVOLTRIX_PRINT_SERVER_FIND)
#undef ASTAVOLTRIX_PRINT_SERVER_FIND
  if (!whole) {
    ::dlclose(library);
    return nullptr;
  }
  // Started here, on the program's thread and before any connection's
  // thread exists, rather than inside the first exchange, which may wait
  // seconds for a server: the start sets SIGPIPE ignored, and here the
  // program's disposition is back within microseconds, once for the run.
  l->initialize();
  // Never closed: the library keeps state (its settings, the last error)
  // that the program relies on until it ends.
  return l;
}

const PrintServerLibrary* PrintServer() {
  static const std::unique_ptr<PrintServerLibrary> library = LoadPrintServerLibrary(kSystemLibrary);
  return library.get();
}

}  // namespace printer
