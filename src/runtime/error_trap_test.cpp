/*
 * Drives Runtime's error trap and its ways of ending against a fake backend and a fake printer.
 * Errors enter through TakeError or StopOnError, and the outcome is read from the returned label,
 * the shared ErrorState, the raw output, or the exit status carried by ProgramEnd. The fixture's
 * console_ and runtime_ work on one ConsoleState, so routing switched on through the first is seen
 * by the second.
 */
#include <gtest/gtest.h>

#include <optional>

#include "console/console.h"
#include "console/console_state.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "runtime/runtime.h"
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

// Any value but kNoHandler (-1) would do: the trap stores the label and hands it back
// uninterpreted.
constexpr Label kHandler = 7;

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override { console_.OpenConsole(backend_); }

  // The exit status of a stop, or none when the call did not stop.
  template <typename Call>
  std::optional<int> StopStatus(Call call) {
    // Only ProgramEnd is caught. A RuntimeError or ResumeSignal passes through to the test, so a
    // fault raised during a stop cannot pass for an exit status.
    try {
      call();
    } catch (const ProgramEnd& end) {
      return end.exit_status;
    }
    return std::nullopt;
  }

  // The order of these members matters: each is built from references to ones declared above it,
  // and they are destroyed in reverse.
  testing_support::FakeBackend backend_{/*interactive=*/false};
  testing_support::FakePrinter printer_;
  console::ConsoleState console_state_{printer_};
  console::Console console_{console_state_};
  ErrorState error_state_;
  Runtime runtime_{console_state_, error_state_};
};

// What the main procedure's loop does with a raised error.
Label Raise(Runtime& runtime, ErrorCode code) {
  try {
    RaiseError(code);
  } catch (const RuntimeError& error) {
    // When the trap does not take the error, ProgramEnd leaves from here and no label is returned.
    return runtime.TakeError(error);
  }
  return kNoHandler;
}

TEST_F(ErrorTrapTest, ArmedTrapStartsItsHandlerOnceAndResumeKeepsIt) {
  runtime_.ArmErrorTrap(kHandler);
  EXPECT_EQ(Raise(runtime_, kDeviceUnavailable), kHandler);
  EXPECT_TRUE(error_state_.handling);
  EXPECT_EQ(error_state_.current, kDeviceUnavailable);
  try {
    runtime_.ResumeAt(3);
    FAIL() << "ResumeAt returned";
  } catch (const ResumeSignal& resume) {
    EXPECT_EQ(resume.label, 3);
  }
  EXPECT_FALSE(error_state_.handling);
  EXPECT_EQ(error_state_.current, kNoError);
  EXPECT_EQ(error_state_.handler, kHandler);  // still armed for the next error
  // Had ResumeAt left handling set, this second error would stop the program instead of reaching
  // the handler.
  EXPECT_EQ(Raise(runtime_, kOverflow), kHandler);
}

TEST_F(ErrorTrapTest, ErrorWhileHandlingStopsWithItsReport) {
  runtime_.ArmErrorTrap(kHandler);
  runtime_.TakeError(RuntimeError{kDeviceTimeout});
  // The first error set handling, so the handler, though still armed, is not offered this one.
  EXPECT_EQ(StopStatus([this] { runtime_.TakeError(RuntimeError{kOverflow}); }), kExitError);
  // Ten characters: two for the line end and eight for "Overflow".
  EXPECT_EQ(backend_.raw.substr(0, 10), "\r\nOverflow");
}

TEST_F(ErrorTrapTest, FatalConditionsAndTheBreakAreNeverTaken) {
  runtime_.ArmErrorTrap(kHandler);
  // The trap is armed and no handler is running, so the kind of the code alone makes this stop.
  EXPECT_EQ(StopStatus([this] { runtime_.TakeError(RuntimeError{kStringSpaceCorrupt}); }),
            kExitError);
}

TEST_F(ErrorTrapTest, ResumeWithoutErrorRaisesError20) {
  try {
    runtime_.ResumeAt(0);
    FAIL() << "ResumeAt returned";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, kResumeWithoutError);
  }
}

TEST_F(ErrorTrapTest, TakingAnErrorEndsTheRoutingToThePrinter) {
  for (Label handler : {kHandler, kNoHandler}) {
    runtime_.ArmErrorTrap(handler);
    console_.UsePrinter();
    if (handler == kNoHandler) {
      EXPECT_EQ(StopStatus([this] { runtime_.TakeError(RuntimeError{kDeviceFault}); }), kExitError);
    } else {
      EXPECT_EQ(runtime_.TakeError(RuntimeError{kDeviceFault}), kHandler);
    }
    EXPECT_FALSE(console_state_.printer().routing()) << handler;
    // The first pass leaves handling set. Without this reset, ArmErrorTrap(kNoHandler) in the
    // second pass would itself stop the program, outside StopStatus.
    runtime_.ClearErrorState();
  }
}

TEST_F(ErrorTrapTest, ClearingTheErrorStateDisarmsTheTrapAndEndsTheRouting) {
  runtime_.ArmErrorTrap(kHandler);
  runtime_.TakeError(RuntimeError{kDeviceTimeout});
  // TakeError has already ended any routing, so it is switched on again to give ClearErrorState
  // something to end.
  console_.UsePrinter();
  runtime_.ClearErrorState();
  EXPECT_FALSE(console_state_.printer().routing());
  EXPECT_EQ(error_state_.handler, kNoHandler);
  EXPECT_FALSE(error_state_.handling);
  EXPECT_EQ(StopStatus([this] { runtime_.TakeError(RuntimeError{kDeviceUnavailable}); }),
            kExitError);
}

TEST_F(ErrorTrapTest, DisarmingWhileHandlingReportsTheErrorWhereItArose) {
  runtime_.ArmErrorTrap(kHandler);
  // A location carried by the error replaces the statement noted by the console.
  runtime_.TakeError(RuntimeError{kDeviceFault, Statement{0x1A2B, 0x0042}});
  console_.Beep();  // the handler moves on to statements of its own
  // StopOnError gets the code that is already current, so it does not record again and the first
  // location survives the beep.
  EXPECT_EQ(StopStatus([this] { runtime_.ArmErrorTrap(kNoHandler); }), kExitError);
  EXPECT_EQ(backend_.raw,
            "\r\nDevice fault in line No line number in module ASTAVOL1 at address 1A2B:0042\r\n");
}

TEST_F(ErrorTrapTest, ReportTextIsExactAndUnknownNumbersAreUnprintable) {
  EXPECT_EQ(StopStatus([this] {
              runtime_.TakeError(RuntimeError{kOverflow, Statement{0xBEEF, 0x0102}});
            }),
            kExitError);
  EXPECT_EQ(backend_.raw,
            "\r\nOverflow in line No line number in module ASTAVOL1 at address BEEF:0102\r\n");
  for (ErrorCode code : {1, 8, 100}) {
    // Raw output accumulates over the stops, and the prefix check below needs it to start empty.
    backend_.raw.clear();
    EXPECT_EQ(StopStatus([this, code] { runtime_.StopOnError(code); }), kExitError);
    // Two characters of line end plus 19 of text make 21. The final "i" begins " in line", which
    // shows that the full report follows the message.
    EXPECT_EQ(backend_.raw.substr(0, 21), "\r\nUnprintable error i") << code;
  }
}

TEST_F(ErrorTrapTest, InitializationFailureIsReportedByItsMessageAlone) {
  // This code gets no full report, so the location is left out and no key prompt is asked for.
  EXPECT_EQ(StopStatus([this] { runtime_.StopOnError(kRuntimeInitialization); }), kExitError);
  EXPECT_EQ(backend_.raw, "\r\nError during run-time initialization\r\n");
}

TEST_F(ErrorTrapTest, KeyPromptWaitsForAKeyOnlyOnAnInteractiveConsole) {
  testing_support::FakeBackend interactive(/*interactive=*/true);
  // A console of its own, on the fixture's error state.
  console::ConsoleState console(printer_);
  console::Console(console).OpenConsole(interactive);
  interactive.Type(console::Key{'x', 45});
  Runtime runtime(console, error_state_);
  EXPECT_EQ(StopStatus([&runtime] { runtime.StopOnError(kOverflow); }), kExitError);
  // The line end after the text is written once the wait is over, so finding it shows that
  // KeyPrompt ran to its end.
  EXPECT_NE(interactive.raw.find("\r\nHit any key to return to system\r\n"), std::string::npos);
  EXPECT_EQ(backend_.raw.find("Hit any key"), std::string::npos);
}

TEST_F(ErrorTrapTest, BreakWritesItsMarkAndEndsWith130) {
  EXPECT_EQ(StopStatus([this] { runtime_.StopOnBreak(); }), kExitBreak);
  // StopOnBreak does ask for the key prompt, but this backend is not interactive, so the mark is
  // all that appears.
  EXPECT_EQ(backend_.raw, "*Break*");
}

TEST_F(ErrorTrapTest, EndProgramWritesNothingAndEndsWith0) {
  EXPECT_EQ(StopStatus([this] { runtime_.EndProgram(); }), kExitNormal);
  EXPECT_EQ(backend_.raw, "");
  EXPECT_GE(backend_.releases, 1);
}

// A printout the printer did not finish is raised at the close as a write's
// fault would be; on the way out it is dropped and the end is as it was.
TEST_F(ErrorTrapTest, AnUnfinishedPrintoutIsRaisedAtTheCloseButNotOnTheWayOut) {
  printer_.close_error = errors::kDeviceIoError;
  // An armed handler does not affect CloseFiles, which raises the fault because no error is being
  // handled.
  runtime_.ArmErrorTrap(kHandler);
  console_.UsePrinter();
  console_.PrintText("R1 = ", console::kLineEnd);
  try {
    runtime_.CloseFiles();
    ADD_FAILURE() << "nothing raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, errors::kDeviceIoError);
  }
  // The fault is raised only after ClosePrinter has returned, so the printer is closed even though
  // CloseFiles threw.
  EXPECT_FALSE(printer_.open);
  runtime_.CloseFiles();  // nothing open: nothing to raise

  struct Case {
    const char* what;
    void (*stop)(Runtime&);
    int status;
  };
  const Case cases[] = {
      {"the end", [](Runtime& runtime) { runtime.EndProgram(); }, kExitNormal},
      {"a break", [](Runtime& runtime) { runtime.StopOnBreak(); }, kExitBreak},
      {"an error", [](Runtime& runtime) { runtime.StopOnError(kOverflow); }, kExitError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each stop leaves handling set. Clearing it makes every row show that the stop sets it again
    // before closing the printer.
    runtime_.ClearErrorState();
    console_.UsePrinter();
    console_.PrintText("R1 = ", console::kLineEnd);
    // The close still fails here; if its fault were raised, a RuntimeError would escape in place
    // of the expected status.
    EXPECT_EQ(StopStatus([&] { c.stop(runtime_); }), c.status);
    EXPECT_FALSE(printer_.open);
  }
}

}  // namespace
}  // namespace runtime
