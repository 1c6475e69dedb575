#include "print_devices/print_server_library.h"

#include <dlfcn.h>

namespace printer {
namespace {

constexpr char kSystemLibrary[] = "libcups.so.2";

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<PrintServerLibrary> LoadPrintServerLibrary(const char* file) {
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
  // Never closed: the library keeps state (its settings, the last error)
  // that the program relies on until it ends.
  return l;
}

const PrintServerLibrary* PrintServer() {
  static const std::unique_ptr<PrintServerLibrary> library = LoadPrintServerLibrary(kSystemLibrary);
  return library.get();
}

}  // namespace printer
