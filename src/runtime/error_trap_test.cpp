#include "runtime/error_trap.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/console.h"
#include "console/console_state.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "runtime/stops.h"
#include "support/fake_backend.h"
#include "support/fake_printer.h"

namespace runtime {
namespace {

using errors::ErrorCode;
using errors::kDeviceFault;
using errors::kDeviceTimeout;
using errors::kDeviceUnavailable;
using errors::kExitBreak;
using errors::kExitError;
using errors::kExitNormal;
using errors::kNoError;
using errors::kOverflow;
using errors::kResumeWithoutError;
using errors::kRuntimeInitialization;
using errors::kStringSpaceCorrupt;
using errors::ProgramEnd;
using errors::RaiseError;
using errors::RuntimeError;
using errors::Statement;

constexpr Label kHandler = 7;

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override { console::OpenConsole(backend_); }

  // The exit status of a stop, or none when the call did not stop.
  template <typename Call>
  std::optional<int> StopStatus(Call call) {
    try {
      call();
    } catch (const ProgramEnd& end) {
      return end.exit_status;
    }
    return std::nullopt;
  }

  testing_support::FakeBackend backend_{/*interactive=*/false};
  testing_support::FakePrinter printer_;
  console::ConsoleState console_{printer_};
  ErrorState error_state_;
  console::ScopedConsole console_in_use_{console_};
  ScopedErrorState error_state_in_use_{error_state_};
};

// What the main procedure's loop does with a raised error.
Label Raise(ErrorCode code) {
  try {
    RaiseError(code);
  } catch (const RuntimeError& error) {
    return TakeError(error);
  }
  return kNoHandler;
}

TEST_F(ErrorTrapTest, ArmedTrapStartsItsHandlerOnceAndResumeKeepsIt) {
  ArmErrorTrap(kHandler);
  EXPECT_EQ(Raise(kDeviceUnavailable), kHandler);
  EXPECT_TRUE(TheErrorState().handling);
  EXPECT_EQ(TheErrorState().current, kDeviceUnavailable);
  try {
    ResumeAt(3);
    FAIL() << "ResumeAt returned";
  } catch (const ResumeSignal& resume) {
    EXPECT_EQ(resume.label, 3);
  }
  EXPECT_FALSE(TheErrorState().handling);
  EXPECT_EQ(TheErrorState().current, kNoError);
  EXPECT_EQ(TheErrorState().handler, kHandler);  // still armed for the next error
  EXPECT_EQ(Raise(kOverflow), kHandler);
}

TEST_F(ErrorTrapTest, ErrorWhileHandlingStopsWithItsReport) {
  ArmErrorTrap(kHandler);
  TakeError(RuntimeError{kDeviceTimeout});
  EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kOverflow}); }), kExitError);
  EXPECT_EQ(backend_.raw.substr(0, 10), "\r\nOverflow");
}

TEST_F(ErrorTrapTest, FatalConditionsAndTheBreakAreNeverTaken) {
  ArmErrorTrap(kHandler);
  EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kStringSpaceCorrupt}); }), kExitError);
}

TEST_F(ErrorTrapTest, ResumeWithoutErrorRaisesError20) {
  try {
    ResumeAt(0);
    FAIL() << "ResumeAt returned";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, kResumeWithoutError);
  }
}

TEST_F(ErrorTrapTest, TakingAnErrorEndsTheRoutingToThePrinter) {
  for (Label handler : {kHandler, kNoHandler}) {
    ArmErrorTrap(handler);
    console::UsePrinter();
    if (handler == kNoHandler) {
      EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kDeviceFault}); }), kExitError);
    } else {
      EXPECT_EQ(TakeError(RuntimeError{kDeviceFault}), kHandler);
    }
    EXPECT_FALSE(console_.printer().routing()) << handler;
    ClearErrorState();
  }
}

TEST_F(ErrorTrapTest, ClearingTheErrorStateDisarmsTheTrapAndEndsTheRouting) {
  ArmErrorTrap(kHandler);
  TakeError(RuntimeError{kDeviceTimeout});
  console::UsePrinter();
  ClearErrorState();
  EXPECT_FALSE(console_.printer().routing());
  EXPECT_EQ(TheErrorState().handler, kNoHandler);
  EXPECT_FALSE(TheErrorState().handling);
  EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kDeviceUnavailable}); }), kExitError);
}

TEST_F(ErrorTrapTest, DisarmingWhileHandlingReportsTheErrorWhereItArose) {
  ArmErrorTrap(kHandler);
  TakeError(RuntimeError{kDeviceFault, Statement{0x1A2B, 0x0042}});
  console::Beep();  // the handler moves on to statements of its own
  EXPECT_EQ(StopStatus([] { ArmErrorTrap(kNoHandler); }), kExitError);
  EXPECT_EQ(backend_.raw,
            "\r\nDevice fault in line No line number in module ASTAVOL1 at address 1A2B:0042\r\n");
}

TEST_F(ErrorTrapTest, ReportTextIsExactAndUnknownNumbersAreUnprintable) {
  EXPECT_EQ(StopStatus([] {
              TakeError(RuntimeError{kOverflow, Statement{0xBEEF, 0x0102}});
            }),
            kExitError);
  EXPECT_EQ(backend_.raw,
            "\r\nOverflow in line No line number in module ASTAVOL1 at address BEEF:0102\r\n");
  for (ErrorCode code : {1, 8, 100}) {
    backend_.raw.clear();
    EXPECT_EQ(StopStatus([code] { StopOnError(code); }), kExitError);
    EXPECT_EQ(backend_.raw.substr(0, 21), "\r\nUnprintable error i") << code;
  }
}

TEST_F(ErrorTrapTest, InitializationFailureIsReportedByItsMessageAlone) {
  EXPECT_EQ(StopStatus([] { StopOnError(kRuntimeInitialization); }), kExitError);
  EXPECT_EQ(backend_.raw, "\r\nError during run-time initialization\r\n");
}

TEST_F(ErrorTrapTest, KeyPromptWaitsForAKeyOnlyOnAnInteractiveConsole) {
  testing_support::FakeBackend interactive(/*interactive=*/true);
  // The console alone stands in for the fixture's while it lives; the error
  // state stays the fixture's.
  console::ConsoleState console(printer_);
  const console::ScopedConsole in_use(console);
  console::OpenConsole(interactive);
  interactive.Type(console::Key{'x', 45});
  EXPECT_EQ(StopStatus([] { StopOnError(kOverflow); }), kExitError);
  EXPECT_NE(interactive.raw.find("\r\nHit any key to return to system\r\n"), std::string::npos);
  EXPECT_EQ(backend_.raw.find("Hit any key"), std::string::npos);
}

TEST_F(ErrorTrapTest, BreakWritesItsMarkAndEndsWith130) {
  EXPECT_EQ(StopStatus([] { StopOnBreak(); }), kExitBreak);
  EXPECT_EQ(backend_.raw, "*Break*");
}

TEST_F(ErrorTrapTest, EndProgramWritesNothingAndEndsWith0) {
  EXPECT_EQ(StopStatus([] { EndProgram(); }), kExitNormal);
  EXPECT_EQ(backend_.raw, "");
  EXPECT_GE(backend_.releases, 1);
}

// A printout the printer did not finish is raised at the close as a write's
// fault would be; on the way out it is dropped and the end is as it was.
TEST_F(ErrorTrapTest, AnUnfinishedPrintoutIsRaisedAtTheCloseButNotOnTheWayOut) {
  printer_.close_error = errors::kDeviceIoError;
  ArmErrorTrap(kHandler);
  console::UsePrinter();
  console::PrintText("R1 = ", console::kLineEnd);
  try {
    CloseFiles();
    ADD_FAILURE() << "nothing raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, errors::kDeviceIoError);
  }
  EXPECT_FALSE(printer_.open);
  CloseFiles();  // nothing open: nothing to raise

  struct Case {
    const char* what;
    void (*stop)();
    int status;
  };
  const Case cases[] = {
      {"the end", [] { EndProgram(); }, kExitNormal},
      {"a break", [] { StopOnBreak(); }, kExitBreak},
      {"an error", [] { StopOnError(kOverflow); }, kExitError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorState();
    console::UsePrinter();
    console::PrintText("R1 = ", console::kLineEnd);
    EXPECT_EQ(StopStatus(c.stop), c.status);
    EXPECT_FALSE(printer_.open);
  }
}

}  // namespace
}  // namespace runtime
