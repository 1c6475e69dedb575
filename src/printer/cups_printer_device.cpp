#include "printer/cups_printer_device.h"

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "printer/print_server_faults.h"
#include "printer/print_server_library.h"

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

// A connection to the server of the environment (CUPS_SERVER, client.conf),
// made within the patience and then bounded by the device's own callback.
http_t* Connect(const PrintServerLibrary& cups, http_timeout_cb_t keep_waiting, void* user_data) {
  const int patience_ms =
      static_cast<int>(std::chrono::milliseconds(CupsPrinterDevice::kServerPatience).count());
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(),
                              /*blocking=*/1, patience_ms, nullptr);
  if (http == nullptr) return nullptr;
  const double slice = std::chrono::duration<double>(CupsPrinterDevice::kWaitSlice).count();
  cups.set_timeout(http, slice, keep_waiting, user_data);
  return http;
}

std::string PrinterUri(const PrintServerLibrary& cups, const std::string& destination) {
  char uri[HTTP_MAX_URI];
  cups.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.port(),
                    "/printers/%s", destination.c_str());
  return uri;
}

bool Failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// The waits of the free function below, which has no device: the patience,
// and the interruption as the device watches it.
struct Patience {
  const Interruption* interruption = nullptr;
  Clock::time_point deadline = Clock::now() + CupsPrinterDevice::kServerPatience;
  bool interrupted = false;
  static int KeepWaiting(http_t*, void* data) {
    auto* self = static_cast<Patience*>(data);
    if (self->interruption->fd >= 0) {
      pollfd came{self->interruption->fd, POLLIN, 0};
      if (poll(&came, 1, 0) > 0 && self->interruption->settle()) {
        self->interrupted = true;
        return 0;
      }
    }
    return Clock::now() < self->deadline ? 1 : 0;
  }
};

}  // namespace

errors::ErrorCode CupsPrinterDevice::Open() {
  if (http_ != nullptr) return errors::kNoError;
  return BeginJob();
}

errors::ErrorCode CupsPrinterDevice::BeginJob() {
  // Without the library there is no server to reach: the same fault as a
  // server that is not there.
  if (cups_ == nullptr) cups_ = PrintServer();
  if (cups_ == nullptr) return errors::kDeviceUnavailable;
  const PrintServerLibrary& cups = *cups_;
  timed_out_ = false;
  Expect();
  http_ = Connect(cups, KeepWaiting, this);
  if (http_ == nullptr) return errors::kDeviceUnavailable;
  if (const errors::ErrorCode error = CheckDestination(); error != errors::kNoError) {
    return Abandon(error);
  }
  Expect();
  job_id_ = cups.create_job(http_, destination_.c_str(), job_name_.c_str(), 0, nullptr);
  if (job_id_ == 0) return Abandon(LastError());
  Expect();
  if (cups.start_document(http_, destination_.c_str(), job_id_, job_name_.c_str(), CUPS_FORMAT_TEXT,
                          /*last_document=*/1) != HTTP_STATUS_CONTINUE) {
    return Abandon(LastError());
  }
  return errors::kNoError;
}

errors::ErrorCode CupsPrinterDevice::CheckDestination() {
  static const char* const kAttributes[] = {"printer-state", "printer-state-reasons",
                                            "printer-is-accepting-jobs"};
  const PrintServerLibrary& cups = *cups_;
  ipp_t* request = cups.new_request(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.add_string(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                  PrinterUri(cups, destination_).c_str());
  cups.add_strings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                   static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  Expect();
  ipp_t* response = cups.do_request(http_, request, "/");
  if (response == nullptr || Failed(cups.get_status_code(response))) {
    cups.delete_message(response);
    return LastError();
  }
  int state = IPP_PSTATE_IDLE;
  if (ipp_attribute_t* a = cups.find_attribute(response, "printer-state", IPP_TAG_ENUM)) {
    state = cups.get_integer(a, 0);
  }
  bool accepting = true;
  if (ipp_attribute_t* a =
          cups.find_attribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    accepting = cups.get_boolean(a, 0) != 0;
  }
  std::vector<std::string> reasons;
  if (ipp_attribute_t* a =
          cups.find_attribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.get_count(a); ++i)
      reasons.emplace_back(cups.get_string(a, i, nullptr));
  }
  cups.delete_message(response);
  return ErrorForDestinationState(state, accepting, reasons);
}

errors::ErrorCode CupsPrinterDevice::Write(std::uint8_t byte) {
  if (http_ == nullptr) {
    // The job before faulted and was cancelled: this byte starts the report
    // again.
    if (const errors::ErrorCode error = BeginJob(); error != errors::kNoError) return error;
  }
  const PrintServerLibrary& cups = *cups_;
  const char c = static_cast<char>(byte);
  Expect();
  if (cups.write_request_data(http_, &c, 1) != HTTP_STATUS_CONTINUE) {
    return Abandon(timed_out_ ? errors::kDeviceUnavailable : errors::kDeviceIoError);
  }
  // The connection gathers bytes; each line goes out whole as it ends.
  if (c == '\n' && cups.flush_write(http_) < 0) {
    return Abandon(timed_out_ ? errors::kDeviceUnavailable : errors::kDeviceIoError);
  }
  return errors::kNoError;
}

void CupsPrinterDevice::Close() {
  if (http_ == nullptr) return;
  // Close has no way to report, so a job the server does not take whole is
  // cancelled rather than left half printed.
  const PrintServerLibrary& cups = *cups_;
  Expect();
  if (Failed(cups.finish_document(http_, destination_.c_str()))) {
    Abandon(errors::kDeviceIoError);
    return;
  }
  job_id_ = 0;
  Disconnect();
}

errors::ErrorCode CupsPrinterDevice::Abandon(errors::ErrorCode error) {
  if (interrupted_) {
    // No cancel: it would be one more exchange, and the server gives up a
    // job whose data stops with its connection.
    job_id_ = 0;
    Disconnect();
    EndIfInterrupted();
    return error;
  }
  if (job_id_ != 0) {
    // The old connection may be in the middle of a document or broken: the
    // cancel goes on a fresh one.
    Disconnect();
    timed_out_ = false;
    Expect();
    const PrintServerLibrary& cups = *cups_;
    if (http_t* http = Connect(cups, KeepWaiting, this)) {
      cups.cancel_job(http, destination_.c_str(), job_id_, 0);
      cups.close(http);
    }
    job_id_ = 0;
  }
  Disconnect();
  return error;
}

void CupsPrinterDevice::Disconnect() {
  if (http_ != nullptr) cups_->close(http_);
  http_ = nullptr;
}

void CupsPrinterDevice::Expect() { deadline_ = Clock::now() + kServerPatience; }

errors::ErrorCode CupsPrinterDevice::LastError() const {
  if (timed_out_) return errors::kDeviceUnavailable;
  return ErrorForRefusal(cups_->last_error());
}

void CupsPrinterDevice::EndIfInterrupted() {
  // Never while an exception is on its way already: a Close on the way out
  // ends as it is.
  if (interrupted_ && std::uncaught_exceptions() == 0) {
    interrupted_ = false;
    interruption_.end();
  }
}

int CupsPrinterDevice::KeepWaiting(http_t*, void* device) {
  auto* self = static_cast<CupsPrinterDevice*>(device);
  if (self->interruption_.fd >= 0) {
    pollfd came{self->interruption_.fd, POLLIN, 0};
    if (poll(&came, 1, 0) > 0 && self->interruption_.settle()) {
      self->interrupted_ = true;
      return 0;
    }
  }
  if (Clock::now() < self->deadline_) return 1;
  self->timed_out_ = true;
  return 0;
}

std::optional<std::string> PrintServerChoice(const Interruption& interruption) {
  const PrintServerLibrary* library = PrintServer();
  if (library == nullptr) return std::nullopt;
  const PrintServerLibrary& cups = *library;
  Patience patience{&interruption};
  http_t* http = Connect(cups, Patience::KeepWaiting, &patience);
  if (http == nullptr) return std::nullopt;
  // Without a name the library chooses as it does for lp: LPDEST, PRINTER,
  // the user's and the system's lpoptions, the server's default.
  cups_dest_t* dest = cups.get_named_dest(http, nullptr, nullptr);
  std::optional<std::string> name;
  if (dest != nullptr) name = dest->name;
  cups.free_dests(dest != nullptr ? 1 : 0, dest);
  cups.close(http);
  if (patience.interrupted && interruption.end) interruption.end();
  return name;
}

}  // namespace printer
