/*
 * Maps a destination's state, or the status of a failed request, to one device error code, using
 * nothing but the arguments.
 */
#include "print_devices/print_server_faults.h"

#include <string_view>

namespace printer {
namespace {

// A state reason is a keyword with an optional severity behind it:
// "media-empty", "media-empty-error", "offline-report".
bool HasReason(const std::vector<std::string>& reasons, std::string_view keyword) {
  for (std::string_view reason : reasons) {
    // The rest after the keyword decides: "media-empty-error" leaves "-error" and matches, while
    // "offlineness" leaves "ness" and the search goes on.
    if (!reason.starts_with(keyword)) continue;
    const std::string_view severity = reason.substr(keyword.size());
    if (severity.empty() || severity == "-error" || severity == "-warning" ||
        severity == "-report") {
      return true;
    }
  }
  return false;
}

}  // namespace

errors::ErrorCode ErrorForDestinationState(int printer_state, bool accepting_jobs,
                                           const std::vector<std::string>& state_reasons) {
  // Each test scans the whole list, so the order of these tests decides, not that of the reasons.
  if (HasReason(state_reasons, "media-empty") || HasReason(state_reasons, "media-needed")) {
    return errors::kOutOfPaper;
  }
  if (HasReason(state_reasons, "offline")) return errors::kDeviceTimeout;
  if (printer_state == kDestinationStopped || !accepting_jobs) return errors::kDeviceFault;
  return errors::kNoError;
}

errors::ErrorCode ErrorForRefusal(int status) {
  switch (status) {
    case kStatusNotFound:
    case kStatusServiceUnavailable:
      return errors::kDeviceUnavailable;
    case kStatusNotAcceptingJobs:
      return errors::kDeviceFault;
    // A success status would end up here too, so call this only after a failure.
    default:
      return errors::kDeviceIoError;
  }
}

}  // namespace printer
