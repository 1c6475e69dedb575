#ifndef ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_LIBRARY_H_
#define ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_LIBRARY_H_

#include <cups/cups.h>
#include <signal.h>

#include <memory>

// Every function of the print server's client library the program calls:
// its name in the library, and the member of PrintServerLibrary that holds
// it. The one list makes both the table and its look-up, so that the two
// can never disagree.
#define ASTAVOLTRIX_PRINT_SERVER_FUNCTIONS(X) \
  X(cupsCancelJob2, cancel_job)               \
  X(cupsCreateJob, create_job)                \
  X(cupsDoRequest, do_request)                \
  X(cupsEncryption, encryption)               \
  X(cupsFinishDocument, finish_document)      \
  X(cupsFreeDests, free_dests)                \
  X(cupsGetNamedDest, get_named_dest)         \
  X(cupsLastError, last_error)                \
  X(cupsServer, server)                       \
  X(cupsStartDocument, start_document)        \
  X(cupsWriteRequestData, write_request_data) \
  X(httpAssembleURIf, assemble_uri)           \
  X(httpClose, close)                         \
  X(httpConnect2, connect)                    \
  X(httpFlushWrite, flush_write)              \
  X(httpGetFd, get_fd)                        \
  X(httpInitialize, initialize)               \
  X(httpSetTimeout, set_timeout)              \
  X(ippAddString, add_string)                 \
  X(ippAddStrings, add_strings)               \
  X(ippDelete, delete_message)                \
  X(ippFindAttribute, find_attribute)         \
  X(ippGetBoolean, get_boolean)               \
  X(ippGetCount, get_count)                   \
  X(ippGetInteger, get_integer)               \
  X(ippGetStatusCode, get_status_code)        \
  X(ippGetString, get_string)                 \
  X(ippNewRequest, new_request)               \
  X(ippPort, port)

namespace printer {

// The print server's client library, loaded when the program first talks to
// a server rather than at every start: linked in, it and the thirty-odd
// libraries it pulls along cost more start-up time and memory than the rest
// of the program. Each function is typed by the library's own prototype.
struct PrintServerLibrary {
#define ASTAVOLTRIX_PRINT_SERVER_MEMBER(function, member) decltype(&::function) member;
  ASTAVOLTRIX_PRINT_SERVER_FUNCTIONS(ASTAVOLTRIX_PRINT_SERVER_MEMBER)
#undef ASTAVOLTRIX_PRINT_SERVER_MEMBER
};

// The library sets SIGPIPE to be ignored when it starts, so that its writes
// to a server that hung up fail rather than end the process; left so, the
// whole program would take a closed pipe or a `kill -PIPE` for nothing. For
// as long as one of these lives, what the library does to SIGPIPE is its own:
// at the end, where it set the signal ignored, the disposition from the
// start is put back. Its writes to a server do without: they run on a thread
// that blocks every signal for the program.
class KeptPipeSignal {
 public:
  KeptPipeSignal();
  ~KeptPipeSignal();
  KeptPipeSignal(const KeptPipeSignal&) = delete;
  KeptPipeSignal& operator=(const KeptPipeSignal&) = delete;

 private:
  struct sigaction found_ {};
  bool known_ = false;
};

// The library of the system, loaded at the first call and kept; nullptr,
// now and at every later call, when it is missing or lacks any function:
// then there is no print server to reach.
const PrintServerLibrary* PrintServer();

// The library in `file` (a name the dynamic loader searches for, or a
// path), loaded afresh and kept loaded, and started at once, with the
// program's SIGPIPE kept; nullptr as above.
std::unique_ptr<PrintServerLibrary> LoadPrintServerLibrary(const char* file);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_LIBRARY_H_
