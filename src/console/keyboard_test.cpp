/*
 * Checks how Keyboard separates keys typed before a wait from those typed during it, and how it
 * turns keys into texts. TypingKeyboard plays the terminal with two queues: looks without waiting
 * see only typed_before, while waits use up typed_before first and then typed_during. An event
 * still in typed_during after WaitKey therefore proves that the wait ended before reaching it. The
 * remaining tests cover Print Screen, the moment the screen is shown, the end of input and the two
 * text helpers.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/end_requests.h"
#include "errors/raise_error.h"

namespace console {
namespace {

// A terminal's keyboard: what was typed before a wait is there at once;
// what is typed during it arrives only once the program waits.
class TypingKeyboard : public KeyInput {
 public:
  struct Event {
    Key key;
    bool key_down_only = false;  // Shift alone: a key-down, no key
    bool print_screen = false;   // with key_down_only: Print Screen
    // Begun, but complete only for a pump that waits (a lone Esc in its
    // window): a look without waiting finds it unfinished.
    bool settles_later = false;
  };
  std::deque<Event> typed_before;
  std::deque<Event> typed_during;
  // Each pump: "0" a look without waiting, "W" a wait.
  std::string* log = nullptr;

  // Hands over at most one event per call, so Drain needs one pump for each waiting event and a
  // further one that brings nothing.
  KeysRead Pump(int timeout_ms) override {
    if (log != nullptr) *log += timeout_ms == 0 ? "0" : "W";
    std::deque<Event>& source =
        !typed_before.empty() || timeout_ms == 0 ? typed_before : typed_during;
    // A look that finds nothing is not the end of the input; a wait with both queues empty is.
    if (source.empty()) return {.key_downs = {}, .ended = timeout_ms != 0 && typed_during.empty()};
    // The event stays queued, so the next pump that waits delivers it.
    if (source.front().settles_later && timeout_ms == 0)
      return {.key_downs = {}, .unfinished = true};
    const Event event = source.front();
    source.pop_front();
    if (event.key_down_only) {
      return {.key_downs = {std::nullopt}, .print_screens = event.print_screen ? 1 : 0};
    }
    return {.key_downs = {event.key}};
  }
};

class KeyboardTest : public ::testing::Test {
 protected:
  // Live, so that WaitKey drains the waiting keys first; redirected input would return at once
  // with a queued key.
  void SetUp() override { keyboard_.set_input(&input_, /*live=*/true); }
  TypingKeyboard input_;
  Keyboard keyboard_;
};

TEST_F(KeyboardTest, KeyTypedBeforeTheWaitDoesNotEndItButIsReadAfter) {
  input_.typed_before.push_back({Key{'p', 25}});
  input_.typed_during.push_back({Key{'x', 45}});
  // Draining counts the p, and the notice is taken after that, so only the key-down of the x ends
  // the wait. Both keys stay queued in typing order.
  keyboard_.WaitKey();
  EXPECT_TRUE(input_.typed_during.empty());  // only the new key ended it
  EXPECT_EQ(keyboard_.ReadKey(), "p");
  EXPECT_EQ(keyboard_.ReadKey(), "x");
  EXPECT_EQ(keyboard_.ReadKey(), "");
}

TEST_F(KeyboardTest, KeyBegunBeforeTheWaitDoesNotEndItWhenItSettlesDuringIt) {
  input_.typed_before.push_back({Key{27, 1}, false, false, /*settles_later=*/true});
  input_.typed_during.push_back({Key{'x', 45}});
  // The first look reports an unfinished key, so WaitKey pumps with a wait until the Esc is
  // complete and only then takes its notice. Without that step the Esc itself would end the wait.
  keyboard_.WaitKey();
  EXPECT_TRUE(input_.typed_during.empty());
  EXPECT_EQ(keyboard_.ReadKey(), "\x1b");
  EXPECT_EQ(keyboard_.ReadKey(), "x");
}

TEST_F(KeyboardTest, ShiftAloneEndsTheWaitAndYieldsNoKey) {
  // The pump delivers std::nullopt, which raises the key-down count but puts nothing in the queue.
  input_.typed_during.push_back({Key{}, /*key_down_only=*/true});
  keyboard_.WaitKey();
  EXPECT_EQ(keyboard_.ReadKey(), "");
}

TEST_F(KeyboardTest, PrintScreenCopiesBeforeItsKeyDownCountsAndAFailedCopyIsNoKeyDown) {
  const TypingKeyboard::Event print_screen{Key{}, true, true};
  struct Case {
    const char* what;
    std::vector<bool> copies;  // what each copy gives, in order
    std::deque<TypingKeyboard::Event> before;
    std::deque<TypingKeyboard::Event> during;
    std::string read;  // ReadKey after the wait
  };
  // In the first case the x is never reached: the wait ends at Print Screen, and the look made by
  // ReadKey does not see typed_during. In the second the failed copy cancels its key-down, so the
  // wait pumps again and gets the x.
  const Case cases[] = {
      {"a copy ends the wait, no key", {true}, {}, {print_screen, {Key{'x', 45}}}, ""},
      {"a failed copy: the wait goes on", {false}, {}, {print_screen, {Key{'x', 45}}}, "x"},
      {"typed ahead: copied, but the wait needs a new key-down",
       {true},
       {print_screen},
       {{Key{'x', 45}}},
       "x"},
      {"Shift alone copies nothing", {}, {}, {{Key{}, true}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypingKeyboard input;
    input.typed_before = c.before;
    input.typed_during = c.during;
    Keyboard keyboard;
    keyboard.set_input(&input, /*live=*/true);
    std::size_t copies = 0;
    keyboard.set_screen_copy([&] {
      // The copy is made while the wait is still on: the key after it is unread.
      EXPECT_FALSE(input.typed_during.empty());
      // The index advances with each copy, so the count can be compared with the list after the
      // wait.
      return copies < c.copies.size() && c.copies[copies++];
    });
    keyboard.WaitKey();
    EXPECT_EQ(copies, c.copies.size());
    EXPECT_EQ(keyboard.ReadKey(), c.read);
  }
}

TEST(KeyboardShowTest, TheScreenIsShownBeforeEachWaitButNotBeforeALookAtATerminal) {
  struct Case {
    const char* what;
    bool live;
    bool wait;        // WaitKey, else KeyWaiting
    std::string log;  // "S" the screen shown, then the pumps
  };
  // In "00SW" the first look takes the p, the second finds nothing and ends the drain, then the
  // screen is shown and the wait gets the x. Redirected input skips the drain, and even its look
  // with timeout 0 shows the screen first.
  const Case cases[] = {
      {"a terminal's wait: the keys typed ahead taken unseen, then shown", true, true, "00SW"},
      {"a terminal's look", true, false, "0"},
      {"redirected input is read as asked: every read shows", false, true, "SW"},
      {"redirected input, a look", false, false, "S0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    TypingKeyboard input;
    input.log = &log;
    if (c.live) input.typed_before.push_back({Key{'p', 25}});
    input.typed_during.push_back({Key{'x', 45}});
    Keyboard keyboard;
    keyboard.set_input(&input, c.live);
    keyboard.set_show([&log] { log += "S"; });
    if (c.wait) {
      keyboard.WaitKey();
    } else {
      keyboard.KeyWaiting();
    }
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(KeyboardTest, KeyTextsOfCharacterKeysScanKeysAndCtrlBreak) {
  for (const Key key : {Key{27, 1}, Key{0, 0}, Key{0, 59}, Key{0, 80}}) {
    input_.typed_before.push_back({key});
  }
  EXPECT_EQ(keyboard_.ReadKey(), "\x1b");
  // The length is given because a plain literal would end at the zero byte. Scan code 59 is the
  // character code of the semicolon, as 80 is that of P.
  EXPECT_EQ(keyboard_.ReadKey(), std::string("\0;", 2));  // Ctrl+Break skipped, F1
  EXPECT_EQ(keyboard_.ReadKey(), std::string("\0P", 2));  // Down is 80
  EXPECT_EQ(CharText(27), "\x1b");
}

TEST(KeyboardRedirectedTest, EndOfInputEndsTheWaitNormallyAndTakeKeyWithError62) {
  TypingKeyboard input;
  Keyboard keyboard;
  keyboard.set_input(&input, /*live=*/false);
  try {
    keyboard.WaitKey();
    FAIL() << "the wait returned at the end of the input";
  } catch (const InputEnded&) {
  }
  try {
    // The keyboard remembers the end found by WaitKey, so this call fails without pumping the
    // input again.
    keyboard.TakeKey();
    FAIL() << "TakeKey returned at the end of the input";
  } catch (const errors::RuntimeError& error) {
    EXPECT_EQ(error.code, errors::kInputPastEndOfFile);
  }
}

TEST(KeyTextTest, UpperCaseTouchesOnlyTheLetters) {
  std::string all;
  // Starts at 1, so code c stands at index c - 1 in both texts.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  const std::string upper = UpperCase(all);
  for (int c = 1; c < 256; ++c) {
    const char expected = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
    EXPECT_EQ(upper[c - 1], expected) << c;
  }
  EXPECT_EQ(UpperCase(""), "");
}

TEST(KeyTextTest, CharTextTakesCodes0To255Only) {
  // The result is one zero byte, not an empty text.
  EXPECT_EQ(CharText(0), std::string(1, '\0'));
  EXPECT_EQ(CharText(255), "\xff");
  for (int bad : {-1, 256}) {
    try {
      CharText(bad);
      // Unlike FAIL, this does not leave the test, so 256 is still tried after -1 has failed.
      ADD_FAILURE() << bad;
    } catch (const errors::RuntimeError& error) {
      EXPECT_EQ(error.code, errors::kIllegalFunctionCall);
    }
  }
}

}  // namespace
}  // namespace console
