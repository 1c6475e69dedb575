/*
 * Checks how a KeyStream turns bytes into keys. Streams are built afresh for each test or case,
 * fed bytes with times given by hand, and judged by the keys gathered in a KeysRead. Successive
 * calls add to the same KeysRead, so one comparison covers the order across several calls.
 */
#include "vt/key_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vt {
namespace {

using console::Key;
using console::KeysRead;

constexpr Key kOne{'1', 2};
constexpr Key kEnter{13, 28};
// The key a bare line feed makes. On the US layout the row of a starts at scan code 30 and j is
// six keys on: 36.
constexpr Key kCtrlJ{10, 36};
constexpr Key kEsc{27, 1};

std::vector<std::optional<Key>> Keys(std::initializer_list<Key> keys) {
  return std::vector<std::optional<Key>>(keys.begin(), keys.end());
}

TEST(KeyStreamTest, BytesTypedInLineModeHaveTheirLineFeedAsEnter) {
  struct Case {
    const char* what;
    // How many bytes, from the first one fed, count as typed in line mode. With 3, two reads of 1
    // and a line feed use it up at the second 1, so the last line feed is Ctrl+J.
    std::size_t cooked;
    bool line_feed_is_enter;
    std::vector<std::string> reads;
    std::vector<std::optional<Key>> keys;
  };
  const Case cases[] = {
      {"none typed before", 0, true, {"1\n"}, Keys({kOne, kCtrlJ})},
      {"typed before, the carriage return made a line feed",
       4,
       true,
       {"1\n1\n"},
       Keys({kOne, kEnter, kOne, kEnter})},
      {"only those typed before", 2, true, {"1\n1\n"}, Keys({kOne, kEnter, kOne, kCtrlJ})},
      {"counted across reads", 3, true, {"1\n", "1\n"}, Keys({kOne, kEnter, kOne, kCtrlJ})},
      {"a line mode that kept carriage returns", 2, false, {"1\n"}, Keys({kOne, kCtrlJ})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyStream stream(/*decodes=*/true);
    stream.TakeCooked(c.cooked, c.line_feed_is_enter);
    KeysRead keys;
    for (const std::string& read : c.reads) stream.Feed(read, 0, keys);
    EXPECT_EQ(keys.key_downs, c.keys);
  }
}

TEST(KeyStreamTest, WakesForTheEndOfAKeysWindow) {
  KeyStream stream(/*decodes=*/true);
  KeysRead keys;
  // With no key pending the caller's wait comes back unchanged, -1 being no wait at all.
  EXPECT_EQ(stream.WakeAt(-1), -1);
  EXPECT_EQ(stream.WakeAt(50'000), 50'000);
  stream.Feed("\x1b", 1'000, keys);
  EXPECT_TRUE(keys.key_downs.empty());
  EXPECT_TRUE(stream.unfinished());
  // A lone Esc waits its window, which ends sooner than either wait would.
  EXPECT_EQ(stream.WakeAt(-1), 1'000 + kEscapeWindow);
  EXPECT_EQ(stream.WakeAt(50'000), 1'000 + kEscapeWindow);
  EXPECT_EQ(stream.WakeAt(2'000), 2'000);
  // The window's end is inclusive: one tick before it Esc is still pending.
  EXPECT_FALSE(stream.Settle(1'000 + kEscapeWindow - 1, keys));
  EXPECT_TRUE(stream.Settle(1'000 + kEscapeWindow, keys));
  EXPECT_EQ(keys.key_downs, Keys({kEsc}));
  EXPECT_FALSE(stream.unfinished());
}

TEST(KeyStreamTest, SuspendKeyIsTakenOutAndTold) {
  KeyStream stream(/*decodes=*/true);
  stream.set_suspend_key(Key{26, 44});  // Ctrl+Z
  KeysRead keys;
  // Split because a hex escape takes in every hex digit after it, and the 1 would become part of
  // it.
  stream.Feed(
      "1\x1a"
      "1",
      0, keys);
  EXPECT_EQ(keys.key_downs, Keys({kOne, kOne}));
  EXPECT_TRUE(stream.TakeSuspend());
  EXPECT_FALSE(stream.TakeSuspend());
}

TEST(KeyStreamTest, TypedAheadComesFirstAndHeldKeysInOrder) {
  KeyStream stream(/*decodes=*/true);
  stream.TakeTypedAhead({InputEvent{.key = kOne}});
  EXPECT_TRUE(stream.has_typed_ahead());
  KeysRead first;
  stream.DeliverTypedAhead(first);
  stream.Feed("\r", 0, first);
  EXPECT_FALSE(stream.has_typed_ahead());
  // The screen cannot be seen: the keys wait, and come before the next.
  stream.Hold(true, first);
  // Holding also takes back keys already delivered.
  EXPECT_TRUE(first.key_downs.empty());
  KeysRead next;
  stream.Feed("1", 0, next);
  stream.Hold(false, next);
  EXPECT_EQ(next.key_downs, Keys({kOne, kEnter, kOne}));
}

TEST(KeyStreamTest, RedirectedInputHasUnixLineEnds) {
  KeyStream stream(/*decodes=*/false);
  KeysRead keys;
  EXPECT_TRUE(stream.Feed("1", 0, keys));
  EXPECT_TRUE(stream.Feed("\r", 0, keys));
  // The line feed of a carriage return and line feed makes no key.
  EXPECT_FALSE(stream.Feed("\n", 0, keys));
  // A carriage return absorbs just one line feed; the next is an Enter of its own.
  EXPECT_TRUE(stream.Feed("\n", 0, keys));
  EXPECT_EQ(keys.key_downs, Keys({Key{'1', 0}, Key{'\r', 0}, Key{'\r', 0}}));
}

}  // namespace
}  // namespace vt
