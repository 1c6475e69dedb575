#ifndef ASTAVOLTRIX_PRINTER_PRINT_SERVER_LIBRARY_H_
#define ASTAVOLTRIX_PRINTER_PRINT_SERVER_LIBRARY_H_

#include <cups/cups.h>

#include <memory>

namespace printer {

// The print server's client library, loaded when the program first talks to
// a server rather than at every start: linked in, it and the thirty-odd
// libraries it pulls along cost more start-up time and memory than the rest
// of the program. Every function the devices call is here, each typed by the
// library's own prototype.
struct PrintServerLibrary {
  decltype(&::cupsCancelJob2) cancel_job;
  decltype(&::cupsCreateJob) create_job;
  decltype(&::cupsDoRequest) do_request;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsFinishDocument) finish_document;
  decltype(&::cupsLastError) last_error;
  decltype(&::cupsServer) server;
  decltype(&::cupsStartDocument) start_document;
  decltype(&::cupsWriteRequestData) write_request_data;
  decltype(&::httpAssembleURIf) assemble_uri;
  decltype(&::httpClose) close;
  decltype(&::httpConnect2) connect;
  decltype(&::httpFlushWrite) flush_write;
  decltype(&::httpSetTimeout) set_timeout;
  decltype(&::ippAddString) add_string;
  decltype(&::ippAddStrings) add_strings;
  decltype(&::ippDelete) delete_message;
  decltype(&::ippFindAttribute) find_attribute;
  decltype(&::ippGetBoolean) get_boolean;
  decltype(&::ippGetCount) get_count;
  decltype(&::ippGetInteger) get_integer;
  decltype(&::ippGetStatusCode) get_status_code;
  decltype(&::ippGetString) get_string;
  decltype(&::ippNewRequest) new_request;
  decltype(&::ippPort) port;
};

// The library of the system, loaded at the first call and kept; nullptr,
// now and at every later call, when it is missing or lacks any function:
// then there is no print server to reach.
const PrintServerLibrary* PrintServer();

// The library in `file` (a name the dynamic loader searches for, or a
// path), loaded afresh and kept loaded; nullptr as above.
std::unique_ptr<PrintServerLibrary> LoadPrintServerLibrary(const char* file);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINTER_PRINT_SERVER_LIBRARY_H_
