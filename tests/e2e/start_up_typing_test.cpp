// Keys typed while the program starts are typed ahead: whether they come
// before the terminal has been switched to raw mode (and were echoed by it in
// its own line mode), before, between or after the terminal's answers to the
// start-up queries, they all reach the first prompt in the order typed.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "calculator_screens.h"
#include "pty_terminal.h"

namespace e2e {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Moments from 0 to 50 ms after the start, every half millisecond: the
// harness answers the queries only while it reads, so the whole part of each
// moment is spent reading (the answers go out as soon as the queries come)
// and the rest without reading (the queries wait unanswered meanwhile).
constexpr int kMoments = 100;
constexpr microseconds kStep{500};

void TypeAt(PtyTerminal& term, int moment, std::string_view keys) {
  const microseconds at = kStep * moment;
  term.Pump(std::chrono::duration_cast<milliseconds>(at));
  std::this_thread::sleep_for(at % milliseconds(1));
  term.Send(keys);
}

class StartUpTypingTest : public ::testing::TestWithParam<int> {};
class StartUpDigitTest : public ::testing::TestWithParam<int> {};

TEST_P(StartUpTypingTest, WholeCycleTypedAtOnce) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start());
  TypeAt(term, GetParam(), "1\r1\r1\r");
  ASSERT_TRUE(term.WaitForText(kChoicePrompt)) << term.ScreenDump();
  EXPECT_EQ(term.RowTrimmed(18), "R1 = 1");
  EXPECT_EQ(term.RowTrimmed(19), "R2 = 1");
  EXPECT_EQ(term.RowTrimmed(20), "C1 = 1");
  EXPECT_EQ(term.RowTrimmed(22), "Output frequency will be  480  Hz.");
}

TEST_P(StartUpDigitTest, LoneDigitStandsInTheFirstField) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start());
  TypeAt(term, GetParam(), "7");
  ASSERT_TRUE(term.WaitForRow(kFirstPromptRow, "R1 = 7")) << term.ScreenDump();
  ASSERT_TRUE(term.WaitForQuiet());
  EXPECT_EQ(term.RowTrimmed(kFirstPromptRow), "R1 = 7");
}

INSTANTIATE_TEST_SUITE_P(Moments, StartUpTypingTest, ::testing::Range(0, kMoments));
// One moment in five is enough for a key that only has to arrive.
INSTANTIATE_TEST_SUITE_P(Moments, StartUpDigitTest, ::testing::Range(0, kMoments, 5));

}  // namespace
}  // namespace e2e
