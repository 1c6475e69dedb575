#include "print_devices/cups_printer_device.h"

#include <cups/cups.h>

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "print_devices/print_server_faults.h"
#include "print_devices/print_server_library.h"

namespace printer {
namespace {

// A line that never ends still goes out in pieces of this size.
constexpr std::size_t kLongestLine = 4096;

std::string PrinterUri(const PrintServerLibrary& cups, const std::string& destination) {
  char uri[HTTP_MAX_URI];
  cups.assemble_uri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.port(),
                    "/printers/%s", destination.c_str());
  return uri;
}

bool Failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// What the server says of a destination, read on the connection's thread.
struct DestinationState {
  bool answered = false;
  ipp_status_t last_error = IPP_STATUS_OK;
  int state = IPP_PSTATE_IDLE;
  bool accepting = true;
  std::vector<std::string> reasons;
};

DestinationState AskState(const PrintServerLibrary& cups, http_t* http, ipp_t* request) {
  DestinationState found;
  ipp_t* response = cups.do_request(http, request, "/");
  if (response == nullptr || Failed(cups.get_status_code(response))) {
    cups.delete_message(response);
    found.last_error = cups.last_error();
    return found;
  }
  found.answered = true;
  if (ipp_attribute_t* a = cups.find_attribute(response, "printer-state", IPP_TAG_ENUM)) {
    found.state = cups.get_integer(a, 0);
  }
  if (ipp_attribute_t* a =
          cups.find_attribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    found.accepting = cups.get_boolean(a, 0) != 0;
  }
  if (ipp_attribute_t* a =
          cups.find_attribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < cups.get_count(a); ++i)
      found.reasons.emplace_back(cups.get_string(a, i, nullptr));
  }
  cups.delete_message(response);
  return found;
}

// A job created and its one document begun, or how that failed.
struct StartedJob {
  int id = 0;  // 0: not created
  bool started = false;
  ipp_status_t last_error = IPP_STATUS_OK;
};

}  // namespace

errors::ErrorCode CupsPrinterDevice::Open() {
  if (connection_ != nullptr) return errors::kNoError;
  return BeginJob();
}

errors::ErrorCode CupsPrinterDevice::BeginJob() {
  // Without the library there is no server to reach: the same fault as a
  // server that is not there.
  if (cups_ == nullptr) cups_ = PrintServer();
  if (cups_ == nullptr) return errors::kDeviceUnavailable;
  connection_ = std::make_unique<PrintServerConnection>(*cups_, waiter_);
  if (!connection_->Open()) return Abandon(errors::kDeviceUnavailable);
  if (const errors::ErrorCode error = CheckDestination(); error != errors::kNoError) {
    return Abandon(error);
  }
  const std::optional<StartedJob> job = connection_->Exchange(
      [cups = cups_, destination = destination_, title = job_name_](http_t* http) {
        StartedJob job;
        job.id = cups->create_job(http, destination.c_str(), title.c_str(), 0, nullptr);
        job.started =
            job.id != 0 &&
            cups->start_document(http, destination.c_str(), job.id, title.c_str(), CUPS_FORMAT_TEXT,
                                 /*last_document=*/1) == HTTP_STATUS_CONTINUE;
        if (!job.started) job.last_error = cups->last_error();
        return job;
      });
  if (!job) return Abandon(errors::kDeviceUnavailable);
  job_id_ = job->id;
  if (!job->started) return Abandon(Failure(job->last_error));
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
  const std::optional<DestinationState> found = connection_->Exchange(
      [cups = cups_, request](http_t* http) { return AskState(*cups, http, request); });
  if (!found) return errors::kDeviceUnavailable;
  if (!found->answered) return Failure(found->last_error);
  return ErrorForDestinationState(found->state, found->accepting, found->reasons);
}

errors::ErrorCode CupsPrinterDevice::Write(std::uint8_t byte) {
  if (connection_ == nullptr) {
    // The job before faulted and was cancelled: this byte starts the report
    // again.
    if (const errors::ErrorCode error = BeginJob(); error != errors::kNoError) return error;
  }
  line_ += static_cast<char>(byte);
  if (byte == '\n' || line_.size() >= kLongestLine) return SendLine();
  return errors::kNoError;
}

errors::ErrorCode CupsPrinterDevice::SendLine() {
  const std::optional<bool> sent =
      connection_->Exchange([cups = cups_, line = std::exchange(line_, {})](http_t* http) {
        return cups->write_request_data(http, line.data(), line.size()) == HTTP_STATUS_CONTINUE &&
               cups->flush_write(http) >= 0;
      });
  if (sent && *sent) return errors::kNoError;
  return Abandon(connection_->timed_out() || !sent ? errors::kDeviceUnavailable
                                                   : errors::kDeviceIoError);
}

errors::ErrorCode CupsPrinterDevice::Close() {
  if (connection_ == nullptr) return errors::kNoError;
  // A job the server does not take whole is cancelled rather than left half
  // printed, and told as a fault of the print. The server may refuse the
  // document only here, once it has all of it (a spool with no room left).
  if (!line_.empty()) {
    if (const errors::ErrorCode error = SendLine(); error != errors::kNoError) return error;
  }
  const std::optional<ipp_status_t> finished =
      connection_->Exchange([cups = cups_, destination = destination_](http_t* http) {
        return cups->finish_document(http, destination.c_str());
      });
  if (!finished || Failed(*finished)) {
    return Abandon(connection_->timed_out() || !finished ? errors::kDeviceUnavailable
                                                         : errors::kDeviceIoError);
  }
  job_id_ = 0;
  Disconnect();
  EndIfInterrupted();
  return errors::kNoError;
}

errors::ErrorCode CupsPrinterDevice::Abandon(errors::ErrorCode error) {
  line_.clear();
  Disconnect();
  if (job_id_ != 0 && !interrupted_) {
    // The old connection may be in the middle of a document or broken: the
    // cancel goes on a fresh one. After an interruption there is none: it
    // would be one more exchange, and the server gives up a job whose data
    // stops with its connection.
    PrintServerConnection cancel(*cups_, waiter_);
    if (cancel.Open()) {
      cancel.Exchange([cups = cups_, destination = destination_, id = job_id_](http_t* http) {
        return cups->cancel_job(http, destination.c_str(), id, 0);
      });
    }
    cancel.Close();
    interrupted_ = cancel.interrupted();
  }
  job_id_ = 0;
  EndIfInterrupted();
  return error;
}

void CupsPrinterDevice::Disconnect() {
  if (connection_ == nullptr) return;
  connection_->Close();
  if (connection_->interrupted()) interrupted_ = true;
  connection_.reset();
}

errors::ErrorCode CupsPrinterDevice::Failure(int last_error) const {
  if (connection_ != nullptr && connection_->timed_out()) return errors::kDeviceUnavailable;
  return ErrorForRefusal(last_error);
}

void CupsPrinterDevice::EndIfInterrupted() {
  // Never while an exception is on its way already: a Close on the way out
  // ends as it is.
  if (interrupted_ && std::uncaught_exceptions() == 0) {
    interrupted_ = false;
    device::EndForSignal(waiter_->ending());
  }
}

std::optional<std::string> PrintServerChoice(device::Waiter* waiter) {
  const PrintServerLibrary* cups = PrintServer();
  if (cups == nullptr) return std::nullopt;
  std::optional<std::string> name;
  bool interrupted = false;
  {
    PrintServerConnection connection(*cups, waiter);
    if (connection.Open()) {
      // Without a name the library chooses as it does for lp: LPDEST,
      // PRINTER, the user's and the system's lpoptions, the server's
      // default.
      name = connection
                 .Exchange([cups](http_t* http) {
                   std::optional<std::string> chosen;
                   cups_dest_t* dest = cups->get_named_dest(http, nullptr, nullptr);
                   if (dest != nullptr) chosen = dest->name;
                   cups->free_dests(dest != nullptr ? 1 : 0, dest);
                   return chosen;
                 })
                 .value_or(std::nullopt);
    }
    connection.Close();
    interrupted = connection.interrupted();
  }
  if (interrupted) device::EndForSignal(waiter->ending());
  return name;
}

}  // namespace printer
