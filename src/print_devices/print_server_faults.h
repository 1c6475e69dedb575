#ifndef ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_FAULTS_H_
#define ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_FAULTS_H_

#include <string>
#include <vector>

#include "errors/error_code.h"

namespace printer {

// The print server's words, as its protocol numbers them.
inline constexpr int kDestinationStopped = 5;             // printer-state
inline constexpr int kStatusNotFound = 0x0406;            // client-error-not-found
inline constexpr int kStatusServiceUnavailable = 0x0502;  // server-error-service-unavailable
inline constexpr int kStatusNotAcceptingJobs = 0x0506;    // server-error-not-accepting-jobs

// What a destination's state says about a report sent to it now: paper
// (media-empty, media-needed) 27, off-line 24, stopped or refusing jobs 25;
// kNoError when it may be printed on. The paper and the line come first, so
// that a printer that stopped for want of paper reports that.
errors::ErrorCode ErrorForDestinationState(int printer_state, bool accepting_jobs,
                                           const std::vector<std::string>& state_reasons);

// The error for a request the server answered with `status` (failed): a
// destination it does not know, or a server it could not be reached at, 68;
// refusing jobs 25; anything else 57.
errors::ErrorCode ErrorForRefusal(int status);

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_FAULTS_H_
