/*
 * Runs WriteAll against a real pipe in each of three states, then checks how the call ended, what
 * the waiter recorded and how many bytes are left. Every row gets a fresh output pipe and signal
 * pipe, so rows share only the ignored SIGPIPE.
 */
#include "terminal/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace terminal {
namespace {

// A pipe whose write end is full, or has room, or has no reader.
struct Output {
  int read_fd = -1;
  int write_fd = -1;
  ~Output() {
    // Make resets read_fd to -1 after closing it early, so the same number is not closed twice; by
    // then it could belong to another descriptor.
    if (read_fd >= 0) close(read_fd);
    close(write_fd);
  }
};

enum class State { kRoom, kFull, kNoReader };

void Make(Output& output, State state, bool blocks) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  output.read_fd = fds[0];
  output.write_fd = fds[1];
  if (state == State::kFull) {
    fcntl(output.write_fd, F_SETPIPE_SZ, 4096);
    const std::string chunk(4096, 'x');
    // The write end is still non-blocking here, so the write that finds the pipe full returns -1
    // and ends the loop.
    while (write(output.write_fd, chunk.data(), chunk.size()) > 0) {
    }
  } else if (state == State::kNoReader) {
    close(output.read_fd);
    output.read_fd = -1;
  }
  // Comes last because a blocking write end would hang the filling loop. Only this end changes:
  // the read end stays non-blocking.
  if (blocks) fcntl(output.write_fd, F_SETFL, fcntl(output.write_fd, F_GETFL) & ~O_NONBLOCK);
}

TEST(WriteAllTest, EndsAsTheOutputAllowsAndKeepsWhatDidNotGo) {
  // A reader gone would end the test program, as it ends the program.
  signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* what;
    State state;
    bool blocks;     // the description blocks
    bool limit;      // a deadline a moment away
    bool signalled;  // a signal has come
    WriteEnd end;
  };
  const Case cases[] = {
      {"room: every byte goes", State::kRoom, false, false, false, WriteEnd::kDone},
      {"room, a description that blocks", State::kRoom, true, true, false, WriteEnd::kDone},
      {"full until the deadline", State::kFull, false, true, false, WriteEnd::kOutOfTime},
      {"full, blocking: asked for room first, never asleep in write", State::kFull, true, true,
       false, WriteEnd::kOutOfTime},
      {"full, a signal seen at once", State::kFull, false, false, true, WriteEnd::kSignalled},
      {"full, blocking, a signal seen at once", State::kFull, true, false, true,
       WriteEnd::kSignalled},
      {"no reader: given up", State::kNoReader, false, false, false, WriteEnd::kGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Output output;
    Make(output, c.state, c.blocks);
    int signal_pipe[2];
    ASSERT_EQ(pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK), 0);
    device::Waiter waiter(signal_pipe[0]);
    if (c.signalled) {
      // Byte 0x0f is 15, the number of SIGTERM. It is in the pipe before WriteAll starts, so the
      // first wait can see it.
      ASSERT_EQ(write(signal_pipe[1], "\x0f", 1), 1);
    }
    const std::string text = "restore\x1b[?25h";
    std::string_view bytes = text;
    const WriteEnd end =
        WriteAll(output.write_fd, bytes, c.limit ? DeadlineIn(20'000) : -1, &waiter);
    EXPECT_EQ(end, c.end);
    // The signal (SIGTERM) is handed back with what the wait saw.
    EXPECT_EQ(waiter.ending(), c.signalled ? SIGTERM : 0);
    // WriteAll advances the view past what it wrote, so 13 bytes become 0 on success and stay 13
    // when nothing could go.
    EXPECT_EQ(bytes.size(), c.end == WriteEnd::kDone ? 0 : text.size());
    if (c.end == WriteEnd::kDone) {
      char got[64] = {};
      EXPECT_EQ(read(output.read_fd, got, sizeof got), static_cast<ssize_t>(text.size()));
      EXPECT_EQ(std::string(got), text);
    }
    close(signal_pipe[0]);
    close(signal_pipe[1]);
  }
}

}  // namespace
}  // namespace terminal
