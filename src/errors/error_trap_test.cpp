/*
 * Takes the trap through arming, taking, resuming, disarming and resetting, and checks the exit
 * status and text of the stops. A stop throws ProgramEnd, which StopStatus turns into a status,
 * while the fake backend collects the written text in raw. The error state is global, so the
 * fixture resets it before and after each of its tests. The rounding of reals is checked here too,
 * without the fixture.
 */
#include "errors/error_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "console/console.h"
#include "errors/program_end.h"
#include "errors/raise_error.h"
#include "errors/real_to_integer.h"
#include "support/fake_backend.h"

namespace errors {
namespace {

constexpr Label kHandler = 7;

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::OpenConsole(backend_);
    // A stop leaves handling set; without this reset the next test's first error would stop
    // instead of reaching its handler.
    ResetVariables();
  }
  void TearDown() override { ResetVariables(); }

  // The exit status of a stop, or none when the call did not stop.
  template <typename Call>
  std::optional<int> StopStatus(Call call) {
    // Only ProgramEnd is caught: a RuntimeError or ResumeSignal from the call passes through and
    // fails the test.
    try {
      call();
    } catch (const ProgramEnd& end) {
      return end.exit_status;
    }
    return std::nullopt;
  }

  // Not interactive, so a stop returns from the key prompt at once and adds no prompt text to raw.
  testing_support::FakeBackend backend_{/*interactive=*/false};
};

ErrorCode CodeOf(void (*raise)()) {
  try {
    raise();
  } catch (const RuntimeError& error) {
    return error.code;
  }
  return kNoError;
}

TEST(RealToIntegerTest, RoundsHalfToEvenAndRaisesOverflowOutsideItsRange) {
  struct Case {
    long double q;
    std::optional<long> expected;  // none: error 6
  };
  // Ties go to the even neighbour: 32767.5 becomes 32768 and overflows, but -32768.5 becomes
  // -32768, which still fits.
  const Case cases[] = {
      {2.5L, 2},      {3.5L, 4},           {-0.5L, 0},      {1.5L, 2},           {32767.49L, 32767},
      {32767.5L, {}}, {-32768.5L, -32768}, {-32768.6L, {}}, {std::nanl(""), {}}, {1e300L, {}},
      {-2.5L, -2},    {0.49L, 0},          {-1e300L, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.q));
    if (c.expected) {
      EXPECT_EQ(RealToInteger(numeric::ExtendedReal(c.q)), *c.expected);
    } else {
      try {
        RealToInteger(numeric::ExtendedReal(c.q));
        // Does not leave the test, so the remaining cases still run.
        ADD_FAILURE() << "no error";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, kOverflow);
      }
    }
  }
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(2147483647.49L)), 2147483647);
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(-2147483648.5L)), -2147483647 - 1);
  EXPECT_EQ(RealToLong(numeric::ExtendedReal(46080.0L)), 46080);
  EXPECT_EQ(CodeOf([] { RealToLong(numeric::ExtendedReal(2147483647.5L)); }), kOverflow);
}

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
  // The second error is reported, not the timeout; ten characters are the line end and the word.
  EXPECT_EQ(backend_.raw.substr(0, 10), "\r\nOverflow");
}

TEST_F(ErrorTrapTest, FatalConditionsAndTheBreakAreNeverTaken) {
  ArmErrorTrap(kHandler);
  // The code is 256, above the ordinary range of 1 to 255, so TakeError stops although a handler
  // is armed.
  EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kStringSpaceCorrupt}); }), kExitError);
}

TEST_F(ErrorTrapTest, ResumeWithoutErrorRaisesError20) {
  EXPECT_EQ(CodeOf([] { ResumeAt(0); }), kResumeWithoutError);
}

TEST_F(ErrorTrapTest, ResetVariablesDisarmsTheTrapAndZeroesTheVariables) {
  int zeroed = 0;
  SetVariableBlockReset([&zeroed] { ++zeroed; });
  ArmErrorTrap(kHandler);
  ResetVariables();
  // The callback holds a reference to the local zeroed, and TearDown resets once more after that
  // local is gone.
  SetVariableBlockReset({});
  EXPECT_EQ(zeroed, 1);
  EXPECT_EQ(TheErrorState().handler, kNoHandler);
  EXPECT_EQ(StopStatus([] { TakeError(RuntimeError{kDeviceUnavailable}); }), kExitError);
}

TEST_F(ErrorTrapTest, DisarmingWhileHandlingReportsTheErrorWhereItArose) {
  ArmErrorTrap(kHandler);
  const std::source_location where = std::source_location::current();
  NoteStatement(where);
  // Stores the location noted just above. The later stop has the same code, so StopOnError does
  // not record again and this location survives the handler's own statements.
  RecordError(kDeviceFault);
  TakeError(RuntimeError{kDeviceFault});
  NoteStatement(std::source_location::current());  // the handler moves on
  EXPECT_EQ(StopStatus([] { ArmErrorTrap(kNoHandler); }), kExitError);
  // Makes CurrentStatement give the recorded place again, for the comparison below.
  NoteStatement(where);
  EXPECT_NE(backend_.raw.find("Device fault"), std::string::npos);
  EXPECT_NE(backend_.raw.find(StatementText(CurrentStatement())), std::string::npos);
}

TEST_F(ErrorTrapTest, ReportTextIsExactAndUnknownNumbersAreUnprintable) {
  NoteStatement(std::source_location::current());
  const std::string location = StatementText(CurrentStatement());
  ASSERT_EQ(location.size(), 9u);
  EXPECT_EQ(location[4], ':');
  EXPECT_EQ(StopStatus([] { StopOnError(kOverflow); }), kExitError);
  EXPECT_EQ(backend_.raw, "\r\nOverflow in line No line number in module ASTAVOL1 at address " +
                              location + "\r\n");
  for (ErrorCode code : {1, 8, 100}) {
    backend_.raw.clear();
    EXPECT_EQ(StopStatus([code] { StopOnError(code); }), kExitError);
    // The last of the 21 characters is the "i" of " in line", so the location part is seen to
    // follow the message.
    EXPECT_EQ(backend_.raw.substr(0, 21), "\r\nUnprintable error i") << code;
  }
}

TEST_F(ErrorTrapTest, InitializationFailureIsReportedByItsMessageAlone) {
  EXPECT_EQ(StopStatus([] { StopOnError(kRuntimeInitialization); }), kExitError);
  // Code 258 has no full report, which leaves out both the location and the key prompt.
  EXPECT_EQ(backend_.raw, "\r\nError during run-time initialization\r\n");
}

TEST_F(ErrorTrapTest, KeyPromptWaitsForAKeyOnlyOnAnInteractiveConsole) {
  testing_support::FakeBackend interactive(/*interactive=*/true);
  console::OpenConsole(interactive);
  interactive.Type(console::Key{'x', 45});
  EXPECT_EQ(StopStatus([] { StopOnError(kOverflow); }), kExitError);
  EXPECT_NE(interactive.raw.find("\r\nHit any key to return to system\r\n"), std::string::npos);
  EXPECT_EQ(backend_.raw.find("Hit any key"), std::string::npos);
  // The interactive backend ends with this test body, before TearDown, so the console must not
  // stay on it.
  console::OpenConsole(backend_);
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

}  // namespace
}  // namespace errors
