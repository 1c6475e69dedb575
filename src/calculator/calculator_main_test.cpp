#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "calculator/program.h"
#include "calculator/program_state.h"
#include "console/console.h"
#include "errors/program_end.h"
#include "runtime/runtime.h"
#include "support/expected_report.h"
#include "support/fake_backend.h"
#include "support/fake_printer.h"

namespace calculator {
namespace {

// Runs the calculator on typed keys (Enter is "\r") until it ends.
class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override { console_.OpenConsole(backend_); }

  int Run(const std::string& keys) {
    backend_.TypeText(keys);
    try {
      program_.CalculatorMain();
    } catch (const errors::ProgramEnd& end) {
      return end.exit_status;
    }
  }
  // The screen when the calculator began its n-th wait for a key, from 0.
  const std::vector<std::string>& ScreenAtWait(std::size_t n) { return backend_.screens.at(n); }
  static std::string Trimmed(const std::string& row) {
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  std::string Row(int row) { return Trimmed(state_.console().screen().RowText(row)); }

  testing_support::FakeBackend backend_{/*interactive=*/false};
  testing_support::FakePrinter printer_;
  ProgramState state_{printer_};
  console::Console console_{state_.console()};
  Program program_{state_};
};

TEST_F(CalculatorTest, ShowsTheFrequencyInItsColoursAndEndsWithTheFarewell) {
  // Each key is one wait here: 6 keys for the three values, then the choice.
  EXPECT_EQ(Run("1\r1\r1\r\x1b"), errors::kExitNormal);
  const auto& at_choice = ScreenAtWait(6);
  EXPECT_EQ(Trimmed(at_choice[17]), "R1 = 1");
  EXPECT_EQ(Trimmed(at_choice[18]), "R2 = 1");
  EXPECT_EQ(Trimmed(at_choice[19]), "C1 = 1");
  EXPECT_EQ(Trimmed(at_choice[20]), "");
  EXPECT_EQ(Trimmed(at_choice[21]), "Output frequency will be  480  Hz.");
  EXPECT_EQ(Trimmed(at_choice[23]),
            "'P' or 'Prnt Scrn'-key = print the results, ESC = quit, ENTER = continu...");

  // The farewell: a cleared screen, the line in yellow, a blank in grey.
  const console::Screen& screen = state_.console().screen();
  EXPECT_EQ(screen.At(1, 1).attribute, 14);
  EXPECT_NE(Row(1), "");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(screen.At(2, 1).attribute, 7);
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 1);
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(CalculatorTest, ResultLineColoursAreWhiteYellowWhite) {
  // The script runs out at the choice prompt, which ends the program there.
  EXPECT_EQ(Run("1\r1\r1\r"), errors::kExitNormal);
  const console::Screen& screen = state_.console().screen();
  EXPECT_EQ(screen.At(22, 1).attribute, 15);   // "Output ..."
  EXPECT_EQ(screen.At(22, 26).attribute, 14);  // the sign blank of " 480 "
  EXPECT_EQ(screen.At(22, 28).attribute, 14);
  EXPECT_EQ(screen.At(22, 31).attribute, 15);  // " Hz."
  EXPECT_EQ(screen.At(24, 1).attribute, 7);    // the choice prompt
}

TEST_F(CalculatorTest, EmptyOrNonPositiveR1EndsAtOnceWithoutABeep) {
  for (const std::string r1 : {"\r", "0\r", "-1\r"}) {
    backend_.bells = 0;
    EXPECT_EQ(Run(r1), errors::kExitNormal) << r1;
    EXPECT_EQ(backend_.bells, 0);
    EXPECT_EQ(state_.console().screen().At(1, 1).attribute, 14);
  }
}

TEST_F(CalculatorTest, RefusalsComeInTheirOrderAndAnyKeyStartsAgain) {
  struct Case {
    std::string keys;
    std::string message;
  };
  const Case cases[] = {
      {"1\r0\r0\r", "C1 may not have a 0 value!"},
      {"1\r-1\r1\r", "R1 or R2 may not have a 0 value!"},
  };
  for (const Case& c : cases) {
    backend_.screens.clear();
    backend_.bells = 0;
    // After the refusal: Down (a key without a character) starts a new
    // cycle, whose empty R1 ends the program.
    backend_.TypeText(c.keys);
    backend_.Type(console::Key{0, 80});
    EXPECT_EQ(Run("\r"), errors::kExitNormal);
    EXPECT_EQ(backend_.bells, 1);
    const std::size_t refusal_wait = c.keys.size();
    const auto& refused = ScreenAtWait(refusal_wait);
    // Both lines ended at the bottom row, so the window scrolled under them.
    EXPECT_EQ(Trimmed(refused[21]), c.message);
    EXPECT_EQ(Trimmed(refused[22]), "Please enter new values or press ESC to quit...");
    // The next wait is the new cycle's R1: the title screen again.
    const auto& again = ScreenAtWait(refusal_wait + 1);
    EXPECT_EQ(Trimmed(again[0]),
              std::string(20, ' ') + "ASTAVOLTRIX 0.9 - Astavoltrix Pulse Finder");
    EXPECT_EQ(again[21].substr(0, 5), "R1 = ");
  }
}

TEST_F(CalculatorTest, EscAfterARefusalSaysFarewell) {
  EXPECT_EQ(Run("1\r1\r0\r\x1b"), errors::kExitNormal);
  EXPECT_EQ(state_.console().screen().At(1, 1).attribute, 14);
}

TEST_F(CalculatorTest, PrintsTheSevenLinesAndStartsAFreshCycle) {
  EXPECT_EQ(Run("4.7\r47\r10\rp\r"), errors::kExitNormal);
  EXPECT_EQ(printer_.received, testing_support::kReportFor4_7_47_10);
  EXPECT_EQ(state_.error_state().handler, runtime::kNoHandler);  // ResetVariables
}

TEST_F(CalculatorTest, PrinterFaultBeepsAndTheTrapCatchesTheNextCyclesOverflow) {
  printer_.open_error = errors::kDeviceUnavailable;
  // A fault, any key (Esc too) to a new cycle, whose overflow goes to the
  // handler as well; then Esc at the next cycle's empty R1... R1 = "" ends.
  const int status =
      Run("1\r1\r1\rP\x1b"
          "1e-30\r1e-30\r1e-30\rx"
          "\r");
  EXPECT_EQ(status, errors::kExitNormal);
  EXPECT_EQ(backend_.bells, 2);
  bool message_below_prompt = false;
  for (const auto& screen : backend_.screens) {
    // The message did not fit behind the prompt, so it began a row below,
    // and its own line end scrolled both up by one.
    if (Trimmed(screen[22]) == "Printer not ON or not connected" &&
        Trimmed(screen[21]).rfind("'P' or", 0) == 0) {
      message_below_prompt = true;
    }
  }
  EXPECT_TRUE(message_below_prompt);
}

// A report the printer took line by line but refused at its end (a print
// server with no room left for it) is a printer fault like any other: the
// message and the beep, and any key starts a new cycle.
TEST_F(CalculatorTest, AReportThePrinterDoesNotFinishIsAPrinterFault) {
  printer_.close_error = errors::kDeviceIoError;
  EXPECT_EQ(Run("4.7\r47\r10\rpx\r"), errors::kExitNormal);
  EXPECT_EQ(printer_.received, testing_support::kReportFor4_7_47_10);
  EXPECT_EQ(backend_.bells, 1);
  bool message_shown = false;
  for (const auto& screen : backend_.screens) {
    if (Trimmed(screen[22]) == "Printer not ON or not connected") message_shown = true;
  }
  EXPECT_TRUE(message_shown);
  // Closed once, when the fault was raised; not again on the way out.
  EXPECT_FALSE(printer_.open);
  EXPECT_EQ(printer_.opens, 1);
}

TEST_F(CalculatorTest, OverflowAfterAGoodPrintoutStopsWithTheReport) {
  const int status = Run("1\r1\r1\rp1e-30\r1e-30\r1e-30\r");
  EXPECT_EQ(status, errors::kExitError);
  EXPECT_EQ(
      backend_.raw.rfind("\r\nOverflow in line No line number in module ASTAVOL1 at address ", 0),
      0u)
      << backend_.raw;
}

TEST_F(CalculatorTest, ResetVariablesZeroesTheVariablesAndTheTrapAndKeepsScreenAndColumn) {
  state_.variables() = ProgramVariables{4.7f, 47, 10, 1, "p", "x"};
  runtime::Runtime(state_.console(), state_.error_state()).ArmErrorTrap(PrinterFault);
  console_.PrintText("kept", console::kNoLineEnd);
  console_.UsePrinter();
  console_.PrintText("half", console::kNoLineEnd);  // a line the printer never finished
  program_.ResetVariables();
  const ProgramVariables& v = state_.variables();
  EXPECT_EQ(v.R1, 0);
  EXPECT_EQ(v.R2, 0);
  EXPECT_EQ(v.C1, 0);
  EXPECT_EQ(v.Frequency, 0);
  EXPECT_EQ(v.KeyPressed, "");
  EXPECT_EQ(v.FaultKey, "");
  EXPECT_EQ(state_.error_state().handler, runtime::kNoHandler);
  EXPECT_FALSE(printer_.open);
  EXPECT_FALSE(state_.console().printer().routing());
  EXPECT_EQ(state_.console().printer().column(), 4);
  EXPECT_EQ(Row(1), "kept");
}

// A calculator run on a state of its own: how it ended and every screen it
// showed, the one it ended on last.
struct Life {
  int status = -1;
  std::vector<std::vector<std::string>> screens;
  friend bool operator==(const Life&, const Life&) = default;
};

Life LiveOn(testing_support::FakeBackend& backend, const std::string& keys) {
  testing_support::FakePrinter printer;
  ProgramState state(printer);
  console::Console(state.console()).OpenConsole(backend);
  backend.TypeText(keys);
  Life life;
  try {
    Program(state).CalculatorMain();
  } catch (const errors::ProgramEnd& end) {
    life.status = end.exit_status;
  }
  life.screens = backend.screens;
  std::vector<std::string> last;
  for (int row = 1; row <= console::kScreenRows; ++row) {
    last.push_back(state.console().screen().RowText(row));
  }
  life.screens.push_back(last);
  return life;
}

bool Shows(const Life& life, const std::string& text) {
  for (const auto& screen : life.screens) {
    for (const std::string& row : screen) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// Each wait for a key meets the other calculator's at the barrier, so that
// the two go through their cycles together, one statement run on each
// thread between two waits.
class LockstepBackend : public testing_support::FakeBackend {
 public:
  explicit LockstepBackend(std::barrier<>& waits)
      : FakeBackend(/*interactive=*/false), waits_(waits) {}
  console::KeysRead Pump(int timeout_ms) override {
    waits_.arrive_and_wait();
    return FakeBackend::Pump(timeout_ms);
  }

 private:
  std::barrier<>& waits_;
};

// Two calculators at once on two threads, each on its own state: each shows
// what it shows when it runs alone, and nothing of the other's cycle.
TEST(TwoCalculatorsTest, RunAtOnceEachOnItsOwnScreen) {
  // The first says farewell; the second's keys run out at its choice prompt.
  const std::string keys[2] = {"1\r1\r1\r\x1b", "1\r10\r1\r"};
  Life alone[2];
  for (int i = 0; i < 2; ++i) {
    testing_support::FakeBackend backend(/*interactive=*/false);
    alone[i] = LiveOn(backend, keys[i]);
  }
  ASSERT_TRUE(Shows(alone[0], "Output frequency will be  480  Hz."));
  ASSERT_TRUE(Shows(alone[1], "Output frequency will be  69  Hz."));
  ASSERT_FALSE(Shows(alone[0], " 69 "));
  ASSERT_FALSE(Shows(alone[1], " 480 "));

  std::barrier<> waits(2);
  Life together[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      LockstepBackend backend(waits);
      together[i] = LiveOn(backend, keys[i]);
      // The other one's waits go on without this one.
      waits.arrive_and_drop();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together[0], alone[0]);
  EXPECT_EQ(together[1], alone[1]);
}

}  // namespace
}  // namespace calculator
