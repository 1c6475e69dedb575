/*
 * Binds the print server's client library at run time: LoadPrintServerLibrary opens the file and
 * looks up every function by its C name, and PrintServer keeps the one copy made from the system's
 * library. The result is whole or nullptr, so callers test one pointer and then call any member
 * without checking it.
 */
#include "printer/print_server_library.h"

#include <dlfcn.h>

namespace printer {
namespace {

constexpr char kSystemLibrary[] = "libcups.so.2";

// The cast takes its type from the member passed in, so the compiler cannot tell when a name is
// paired with the wrong member.
template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<PrintServerLibrary> LoadPrintServerLibrary(const char* file) {
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // library's symbols from resolving those of others loaded afterwards.
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  auto l = std::make_unique<PrintServerLibrary>();
  const bool whole =
      Find(library, "cupsCancelJob2", l->cancel_job) &&
      Find(library, "cupsCreateJob", l->create_job) &&
      Find(library, "cupsDoRequest", l->do_request) &&
      Find(library, "cupsEncryption", l->encryption) &&
      Find(library, "cupsFinishDocument", l->finish_document) &&
      Find(library, "cupsLastError", l->last_error) && Find(library, "cupsServer", l->server) &&
      Find(library, "cupsStartDocument", l->start_document) &&
      Find(library, "cupsWriteRequestData", l->write_request_data) &&
      Find(library, "httpAssembleURIf", l->assemble_uri) && Find(library, "httpClose", l->close) &&
      Find(library, "httpConnect2", l->connect) &&
      Find(library, "httpFlushWrite", l->flush_write) &&
      Find(library, "httpSetTimeout", l->set_timeout) &&
      Find(library, "ippAddString", l->add_string) &&
      Find(library, "ippAddStrings", l->add_strings) &&
      Find(library, "ippDelete", l->delete_message) &&
      Find(library, "ippFindAttribute", l->find_attribute) &&
      Find(library, "ippGetBoolean", l->get_boolean) &&
      Find(library, "ippGetCount", l->get_count) &&
      Find(library, "ippGetInteger", l->get_integer) &&
      Find(library, "ippGetStatusCode", l->get_status_code) &&
      Find(library, "ippGetString", l->get_string) &&
      Find(library, "ippNewRequest", l->new_request) && Find(library, "ippPort", l->port);
  if (!whole) {
    ::dlclose(library);
    return nullptr;
  }
  // Never closed: the library keeps state (its settings, the last error)
  // that the program relies on until it ends.
  return l;
}

const PrintServerLibrary* PrintServer() {
  // A local static is initialised once even when threads call at the same time.
  static const std::unique_ptr<PrintServerLibrary> library = LoadPrintServerLibrary(kSystemLibrary);
  return library.get();
}

}  // namespace printer
