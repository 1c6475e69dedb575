#include "printer/cups_printer_device.h"

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "printer/print_server_faults.h"

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

// A connection to the server of the environment (CUPS_SERVER, client.conf),
// made within the patience and then bounded by the device's own callback.
http_t* Connect(http_timeout_cb_t keep_waiting, void* user_data) {
  const int patience_ms =
      static_cast<int>(std::chrono::milliseconds(CupsPrinterDevice::kServerPatience).count());
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                              /*blocking=*/1, patience_ms, nullptr);
  if (http == nullptr) return nullptr;
  const double slice = std::chrono::duration<double>(CupsPrinterDevice::kWaitSlice).count();
  httpSetTimeout(http, slice, keep_waiting, user_data);
  return http;
}

std::string PrinterUri(const std::string& destination) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", destination.c_str());
  return uri;
}

bool Failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// A deadline for the free function below, which has no device.
struct Patience {
  Clock::time_point deadline = Clock::now() + CupsPrinterDevice::kServerPatience;
  static int KeepWaiting(http_t*, void* self) {
    return Clock::now() < static_cast<Patience*>(self)->deadline ? 1 : 0;
  }
};

}  // namespace

errors::ErrorCode CupsPrinterDevice::Open() {
  if (http_ != nullptr) return errors::kNoError;
  return BeginJob();
}

errors::ErrorCode CupsPrinterDevice::BeginJob() {
  timed_out_ = false;
  Expect();
  http_ = Connect(KeepWaiting, this);
  if (http_ == nullptr) return errors::kDeviceUnavailable;
  if (const errors::ErrorCode error = CheckDestination(); error != errors::kNoError) {
    return Abandon(error);
  }
  Expect();
  job_id_ = cupsCreateJob(http_, destination_.c_str(), job_name_.c_str(), 0, nullptr);
  if (job_id_ == 0) return Abandon(LastError());
  Expect();
  if (cupsStartDocument(http_, destination_.c_str(), job_id_, job_name_.c_str(), CUPS_FORMAT_TEXT,
                        /*last_document=*/1) != HTTP_STATUS_CONTINUE) {
    return Abandon(LastError());
  }
  return errors::kNoError;
}

errors::ErrorCode CupsPrinterDevice::CheckDestination() {
  static const char* const kAttributes[] = {"printer-state", "printer-state-reasons",
                                            "printer-is-accepting-jobs"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(destination_).c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  Expect();
  ipp_t* response = cupsDoRequest(http_, request, "/");
  if (response == nullptr || Failed(ippGetStatusCode(response))) {
    ippDelete(response);
    return LastError();
  }
  int state = IPP_PSTATE_IDLE;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
    state = ippGetInteger(a, 0);
  }
  bool accepting = true;
  if (ipp_attribute_t* a =
          ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    accepting = ippGetBoolean(a, 0) != 0;
  }
  std::vector<std::string> reasons;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(a); ++i) reasons.emplace_back(ippGetString(a, i, nullptr));
  }
  ippDelete(response);
  return ErrorForDestinationState(state, accepting, reasons);
}

errors::ErrorCode CupsPrinterDevice::Write(std::uint8_t byte) {
  if (http_ == nullptr) {
    // The job before faulted and was cancelled: this byte starts the report
    // again.
    if (const errors::ErrorCode error = BeginJob(); error != errors::kNoError) return error;
  }
  const char c = static_cast<char>(byte);
  Expect();
  if (cupsWriteRequestData(http_, &c, 1) != HTTP_STATUS_CONTINUE) {
    return Abandon(timed_out_ ? errors::kDeviceUnavailable : errors::kDeviceIoError);
  }
  // The connection gathers bytes; each line goes out whole as it ends.
  if (c == '\n' && httpFlushWrite(http_) < 0) {
    return Abandon(timed_out_ ? errors::kDeviceUnavailable : errors::kDeviceIoError);
  }
  return errors::kNoError;
}

void CupsPrinterDevice::Close() {
  if (http_ == nullptr) return;
  // Close has no way to report, so a job the server does not take whole is
  // cancelled rather than left half printed.
  Expect();
  if (Failed(cupsFinishDocument(http_, destination_.c_str()))) {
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
    if (http_t* http = Connect(KeepWaiting, this)) {
      cupsCancelJob2(http, destination_.c_str(), job_id_, 0);
      httpClose(http);
    }
    job_id_ = 0;
  }
  Disconnect();
  return error;
}

void CupsPrinterDevice::Disconnect() {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

void CupsPrinterDevice::Expect() { deadline_ = Clock::now() + kServerPatience; }

errors::ErrorCode CupsPrinterDevice::LastError() const {
  if (timed_out_) return errors::kDeviceUnavailable;
  return ErrorForRefusal(cupsLastError());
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

std::optional<std::string> PrintServerDefault() {
  Patience patience;
  http_t* http = Connect(Patience::KeepWaiting, &patience);
  if (http == nullptr) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");
  std::optional<std::string> name;
  if (response != nullptr && !Failed(ippGetStatusCode(response))) {
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME)) {
      name = ippGetString(a, 0, nullptr);
    }
  }
  ippDelete(response);
  httpClose(http);
  return name;
}

}  // namespace printer
