// The printer channel and the Linux printer device in a process of their own,
// with the fake printer preloaded in place of the system's printer nodes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/expected_report.h"

namespace {

// Runs a probe program once per case with the fake printer library loaded into it, then compares
// three records with the expected ones: what the probe wrote to standard output, the bytes the
// printer took and the log of device events. The printer's behaviour is chosen through the child's
// environment alone, so the test process itself keeps its normal system calls. The bytes and
// events come back through files in a fresh directory, which are read only once the child has
// ended.
const std::string kReport(testing_support::kReportFor4_7_47_10);

// A file that does not exist reads as an empty string. Cases in which nothing was printed or no
// node was opened rely on this, as the library creates each file at its first append.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct ProbeRun {
  std::string said;     // the probe's own lines
  std::string printed;  // what reached the fake printer
  std::string events;   // opens, closes and printer requests
};

// The checks in here are EXPECTs because a function that returns a value cannot use ASSERT; after
// a failure it still goes on and returns what it has.
ProbeRun RunProbe(const std::vector<std::string>& settings,
                  const std::vector<std::string>& actions) {
  // mkdtemp replaces the six X's in place, so both paths below must be built after the call.
  std::string directory = testing::TempDir() + "fake_printer_XXXXXX";
  EXPECT_NE(mkdtemp(directory.data()), nullptr);
  const std::string printed = directory + "/printed";
  const std::string events = directory + "/events";

  // The child gets this list instead of the test's own environment, so a FAKE_PRINTER_ variable
  // set in the calling shell cannot change a case.
  std::vector<std::string> environment = {
      std::string("LD_PRELOAD=") + FAKE_PRINTER_LIBRARY,
      "FAKE_PRINTER_OUT=" + printed,
      "FAKE_PRINTER_EVENTS=" + events,
  };
  environment.insert(environment.end(), settings.begin(), settings.end());
  // The sanitizers' settings of a sanitized test run reach the probe too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  // envp and argv point into the strings, so neither list may grow once its pointers are taken.
  // execve needs the null pointer at the end of both.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = {PRINT_PROBE};
  arguments.insert(arguments.end(), actions.begin(), actions.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int output[2];
  EXPECT_EQ(pipe(output), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Only standard output goes to the pipe; error messages of the probe still appear in the
    // test's own output.
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    // The probe waits 5 s at most for a busy printer; this ends it should it
    // ever hang.
    alarm(30);
    // The pending alarm survives execve. A return from it means that it failed: 127 then fails the
    // status check below, and _exit keeps the child from running the test program's exit handlers.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Without this the parent would hold a write end itself and the read loop would never see the
  // end of the output.
  close(output[1]);
  ProbeRun run;
  char buffer[256];
  // Drained before waitpid, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, n);
  close(output[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  // Death by a signal, the alarm's included, fails here as well as a nonzero exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
  run.printed = ReadFile(printed);
  run.events = ReadFile(events);
  std::remove(printed.c_str());
  std::remove(events.c_str());
  rmdir(directory.c_str());
  return run;
}

// One printer setup, what the probe is told to do and the three records expected. PrintTo makes
// gtest show the name instead of the raw bytes of the struct.
struct Case {
  const char* name;
  std::vector<std::string> settings;
  std::vector<std::string> actions;
  std::string said;
  std::string printed;
  std::string events;
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// "abort 1" follows each open and "abort 0" precedes each close, where the device answers these
// requests.
const std::string kOpenLp = "open /dev/lp0\nabort 1\n";
const std::string kCloseLp = "abort 0\nclose\n";

class FakePrinterTest : public testing::TestWithParam<Case> {};

// All three records are compared even if the first differs, as together they show where a printout
// went wrong.
TEST_P(FakePrinterTest, PrintsTheReport) {
  const Case& c = GetParam();
  const ProbeRun run = RunProbe(c.settings, c.actions);
  EXPECT_EQ(run.said, c.said);
  EXPECT_EQ(run.printed, c.printed);
  EXPECT_EQ(run.events, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FakePrinterTest,
    testing::Values(
        Case{"Ready",
             {"FAKE_PRINTER_MODE=ready"},
             {"report"},
             "ok column 0\n",
             kReport,
             kOpenLp + kCloseLp},
        Case{"UsbNodeWhereThereIsNoLp0",
             {"FAKE_PRINTER_NODE=usb"},
             {"report"},
             "ok column 0\n",
             kReport,
             "open /dev/usb/lp0\nabort 1\n" + kCloseLp},
        Case{"ClosedAndOpenedAgain",
             {},
             {"report", "close", "report"},
             "ok column 0\nok column 0\n",
             kReport + kReport,
             kOpenLp + kCloseLp + kOpenLp + kCloseLp},
        Case{"NoNode", {"FAKE_PRINTER_MODE=absent"}, {"report"}, "error 68 column 0\n", "", ""},
        Case{"NoPort", {"FAKE_PRINTER_MODE=no_port"}, {"report"}, "error 68 column 0\n", "", ""},
        Case{"Denied", {"FAKE_PRINTER_MODE=denied"}, {"report"}, "error 68 column 0\n", "", ""},
        Case{"NotACharacterDevice",
             {"FAKE_PRINTER_MODE=not_char"},
             {"report"},
             "error 68 column 0\n",
             "",
             "open /dev/lp0\nclose\n"},
        // Line 2 broken off after 15 hyphens.
        Case{"PaperOutInTheSecondLine",
             {"FAKE_PRINTER_MODE=paper_out", "FAKE_PRINTER_FAIL_AFTER=40"},
             {"report"},
             "error 27 column 15\n",
             kReport.substr(0, 40),
             kOpenLp + kCloseLp},
        // The device stays open after a fault: the next printout goes to it
        // again, at the column the broken line had reached.
        Case{"PaperStillOutAtTheNextPrintout",
             {"FAKE_PRINTER_MODE=paper_out", "FAKE_PRINTER_FAIL_AFTER=40"},
             {"report", "report"},
             "error 27 column 15\nerror 27 column 15\n",
             kReport.substr(0, 40),
             kOpenLp + kCloseLp},
        Case{"OffLine",
             {"FAKE_PRINTER_MODE=offline"},
             {"report"},
             "error 24 column 0\n",
             "",
             kOpenLp + "status\n" + kCloseLp},
        // Line 3 complete but for its line end.
        Case{"FaultLine",
             {"FAKE_PRINTER_MODE=fault", "FAKE_PRINTER_FAIL_AFTER=60"},
             {"report"},
             "error 25 column 10\n",
             kReport.substr(0, 60),
             kOpenLp + "status\n" + kCloseLp},
        // The carriage return got through, its line feed did not: the line
        // is not ended, the column still counts it.
        Case{"OtherFaultBetweenCarriageReturnAndLineFeed",
             {"FAKE_PRINTER_MODE=other", "FAKE_PRINTER_FAIL_AFTER=24"},
             {"report"},
             "error 57 column 23\n",
             kReport.substr(0, 24),
             kOpenLp + "status\n" + kCloseLp},
        Case{"UnitGone",
             {"FAKE_PRINTER_MODE=gone", "FAKE_PRINTER_FAIL_AFTER=5"},
             {"report"},
             "error 68 column 5\n",
             kReport.substr(0, 5),
             kOpenLp + kCloseLp},
        Case{"FailsWithoutAReport",
             {"FAKE_PRINTER_MODE=no_report", "FAKE_PRINTER_FAIL_AFTER=5"},
             {"report"},
             "error 68 column 5\n",
             kReport.substr(0, 5),
             kOpenLp + "status\n" + kCloseLp},
        Case{"NoStatusLines",
             {"FAKE_PRINTER_MODE=no_status", "FAKE_PRINTER_FAIL_AFTER=1000"},
             {"report"},
             "ok column 0\n",
             kReport,
             "open /dev/lp0\nclose\n"},
        Case{"NoStatusLinesAndAnInputOutputError",
             {"FAKE_PRINTER_MODE=no_status", "FAKE_PRINTER_FAIL_AFTER=3"},
             {"report"},
             "error 57 column 3\n",
             kReport.substr(0, 3),
             "open /dev/lp0\nclose\n"},
        Case{"BusyForAWhile",
             {"FAKE_PRINTER_MODE=busy", "FAKE_PRINTER_FAIL_AFTER=10", "FAKE_PRINTER_BUSY_MS=300"},
             {"report"},
             "ok column 0\n",
             kReport,
             kOpenLp + kCloseLp},
        Case{"BusyOnAPortWithoutPoll",
             {"FAKE_PRINTER_MODE=busy", "FAKE_PRINTER_FAIL_AFTER=10", "FAKE_PRINTER_BUSY_MS=300",
              "FAKE_PRINTER_POLL=always_ready"},
             {"report"},
             "ok column 0\n",
             kReport,
             kOpenLp + kCloseLp},
        // Given up after five seconds.
        Case{"BusyForEver",
             {"FAKE_PRINTER_MODE=busy", "FAKE_PRINTER_FAIL_AFTER=10"},
             {"report"},
             "error 24 column 10\n",
             kReport.substr(0, 10),
             kOpenLp + kCloseLp}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
