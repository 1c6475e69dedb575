#include "terminal/session_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "errors/program_end.h"

namespace terminal {
namespace {

// A backend on a session of pipes: what it is asked to do after the waits.
class Recorder final : public SessionBackend {
 public:
  explicit Recorder(Session& session) : SessionBackend(session, /*decodes=*/true) {}
  ~Recorder() override { session_.GiveBack(false); }

  void Open(console::Screen&) override {}
  void Flush(const console::Screen&) override {}
  void WriteRaw(const console::Screen&, std::string_view) override {}
  void WriteRawLineEnd(const console::Screen&) override {}
  void Release(const console::Screen&) override { session_.GiveBack(true); }
  bool live_input() const override { return true; }
  bool interactive() const override { return false; }

  int resized = 0;
  int repainted = 0;

 private:
  void Resized() override { ++resized; }
  void Repaint() override { ++repainted; }
};

struct Pipes {
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  Pipes() {
    EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(output, O_CLOEXEC | O_NONBLOCK), 0);
  }
  ~Pipes() {
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
  }
};

// A resize during a key wait, without a terminal: a timer sends SIGWINCH
// while the key wait waits, its handler writes to the session's pipe, the
// waiter ends the key wait with it, and the backend acts on it once, after
// the wait; the key typed after it comes as a key. (Should the timer fire
// before the wait begins, the wait takes the resize as it begins, and runs
// out of time instead.)
TEST(SessionBackendTest, ResizeDuringAKeyWaitIsActedOnAfterIt) {
  Pipes pipes;
  Session session(pipes.input[0], pipes.output[1]);
  Recorder backend(session);
  session.WatchSignals(-1);

  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGWINCH;
  timer_t timer;
  ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
  const itimerspec soon{.it_interval = {}, .it_value = {.tv_sec = 0, .tv_nsec = 20'000'000}};
  ASSERT_EQ(timer_settime(timer, 0, &soon, nullptr), 0);
  const console::KeysRead during = backend.Pump(5'000);
  timer_delete(timer);
  EXPECT_TRUE(during.key_downs.empty());
  EXPECT_EQ(backend.resized, 1);
  EXPECT_EQ(backend.repainted, 1);

  ASSERT_EQ(write(pipes.input[1], "x", 1), 1);
  const console::KeysRead after = backend.Pump(-1);
  ASSERT_EQ(after.key_downs.size(), 1u);
  EXPECT_EQ(after.key_downs[0], (console::Key{'x', 0x2d}));
  EXPECT_EQ(backend.resized, 1);
}

// A resize that came while nothing waited for keys (a write, a printout)
// waits in the waiter's events for the next key wait.
TEST(SessionBackendTest, ResizeBetweenWaitsIsActedOnAtTheNextOne) {
  Pipes pipes;
  Session session(pipes.input[0], pipes.output[1]);
  Recorder backend(session);
  session.WatchSignals(-1);
  ASSERT_EQ(raise(SIGWINCH), 0);
  EXPECT_EQ(session.waiter().Pause(device::DeadlineIn(1'000)), device::Waiter::Woken::kSignal);
  EXPECT_EQ(backend.resized, 0);
  ASSERT_EQ(write(pipes.input[1], "x", 1), 1);
  EXPECT_EQ(backend.Pump(-1).key_downs.size(), 1u);
  EXPECT_EQ(backend.resized, 1);
}

TEST(SessionBackendTest, EndingSignalEndsTheProgramFromTheKeyWait) {
  Pipes pipes;
  Session session(pipes.input[0], pipes.output[1]);
  Recorder backend(session);
  session.WatchSignals(-1);
  ASSERT_EQ(raise(SIGTERM), 0);
  try {
    backend.Pump(-1);
    ADD_FAILURE() << "the key wait went on";
  } catch (const errors::ProgramEnd& end) {
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_EQ(end.exit_status, 128 + SIGTERM);
  }
  EXPECT_TRUE(session.released());
  EXPECT_EQ(backend.repainted, 0);
}

}  // namespace
}  // namespace terminal
