/*
 * Checks both mappings against tables of cases, looping over the rows so that a new case needs
 * only a new row.
 */
#include "print_devices/print_server_faults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace printer {
namespace {

// States other than kDestinationStopped: with jobs accepted and no telling reason, both must give
// kNoError.
constexpr int kIdle = 3;
constexpr int kProcessing = 4;

TEST(PrintServerFaultsTest, DestinationStateGivesTheDeviceErrors) {
  struct Case {
    int state;
    bool accepting;
    std::vector<std::string> reasons;
    errors::ErrorCode expected;
  };
  // Rows with several causes pin the precedence: a stopped, refusing printer that reports
  // "offline-report" before "media-empty" must still give kOutOfPaper.
  const Case cases[] = {
      {kIdle, true, {"none"}, errors::kNoError},
      {kProcessing, true, {}, errors::kNoError},
      {kDestinationStopped, true, {"paused"}, errors::kDeviceFault},
      {kIdle, false, {"none"}, errors::kDeviceFault},
      {kDestinationStopped, true, {"media-empty-error"}, errors::kOutOfPaper},
      {kIdle, true, {"media-needed"}, errors::kOutOfPaper},
      {kDestinationStopped, false, {"offline-report", "media-empty"}, errors::kOutOfPaper},
      {kIdle, true, {"offline-report"}, errors::kDeviceTimeout},
      {kDestinationStopped, true, {"toner-low", "offline-report"}, errors::kDeviceTimeout},
      // Keywords are whole: these only look alike.
      {kIdle, true, {"media-empty-ish", "offlineness"}, errors::kNoError},
      {kIdle, true, {"cover-open-error"}, errors::kNoError},
  };
  for (const Case& c : cases) {
    // All rows share one expectation line, so the trace tells which row failed.
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", accepting " << c.accepting << ", "
                                    << testing::PrintToString(c.reasons));
    EXPECT_EQ(ErrorForDestinationState(c.state, c.accepting, c.reasons), c.expected);
  }
}

TEST(PrintServerFaultsTest, RefusalsGiveTheDeviceErrors) {
  struct Case {
    int status;
    errors::ErrorCode expected;
  };
  // 0x0400 and 0x0500 share their high byte with the named statuses, which shows that the exact
  // code counts, not its class.
  const Case cases[] = {
      {kStatusNotFound, errors::kDeviceUnavailable},
      {kStatusServiceUnavailable, errors::kDeviceUnavailable},
      {kStatusNotAcceptingJobs, errors::kDeviceFault},
      {0x0400, errors::kDeviceIoError},  // bad request
      {0x0500, errors::kDeviceIoError},  // internal error
  };
  for (const Case& c : cases) {
    // The status prints in decimal: 0x0406 appears as 1030.
    SCOPED_TRACE(testing::Message() << "status " << c.status);
    EXPECT_EQ(ErrorForRefusal(c.status), c.expected);
  }
}

}  // namespace
}  // namespace printer
