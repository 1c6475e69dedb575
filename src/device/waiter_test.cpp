#include "device/waiter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace device {
namespace {

// A pipe whose ends close with the test.
struct Pipe {
  int read_fd = -1;
  int write_fd = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_fd = fds[0];
      write_fd = fds[1];
    }
  }
  ~Pipe() {
    close(read_fd);
    close(write_fd);
  }
  void Put(const std::string& bytes) const {
    ASSERT_EQ(write(write_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

TEST(WaiterTest, WakesForTheFirstOfDescriptorSignalAndDeadline) {
  struct Case {
    const char* what;
    std::string input;    // waiting on the descriptor
    std::string signals;  // bytes in the signal pipe: the signals' numbers
    Waiter::Woken woken;
    SignalEvents events;
  };
  const Case cases[] = {
      {"input ready", "x", "", Waiter::Woken::kReady, {}},
      {"nothing: the deadline", "", "", Waiter::Woken::kTimeUp, {}},
      {"a resize", "", std::string(1, SIGWINCH), Waiter::Woken::kSignal, {.resized = true}},
      // The signal came before the input is read: it is seen first.
      {"a resize beside input",
       "x",
       std::string(1, SIGWINCH),
       Waiter::Woken::kSignal,
       {.resized = true}},
      // Each stop stops the program as itself; the first one that came.
      {"the first of three stops, and a continue",
       std::string(""),
       {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT},
       Waiter::Woken::kSignal,
       {.stop = SIGTSTP, .continued = true}},
      {"a stop sent by another process",
       std::string(""),
       {SIGTTOU},
       Waiter::Woken::kSignal,
       {.stop = SIGTTOU}},
      {"the first ending signal",
       "",
       {SIGTERM, SIGHUP, SIGWINCH},
       Waiter::Woken::kSignal,
       {.ending = SIGTERM, .resized = true}},
      // Taken, but no signal that ends the program.
      {"a byte that is no signal handled", "", {0, SIGCHLD}, Waiter::Woken::kSignal, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe input, signals;
    if (!c.input.empty()) input.Put(c.input);
    if (!c.signals.empty()) signals.Put(c.signals);
    Waiter waiter(signals.read_fd);
    pollfd fd{input.read_fd, POLLIN, 0};
    EXPECT_EQ(waiter.Wait(&fd, 1, DeadlineIn(20'000)), c.woken);
    if (c.woken == Waiter::Woken::kReady) {
      EXPECT_TRUE(fd.revents & POLLIN);
    }
    const SignalEvents events = waiter.TakeEvents();
    EXPECT_EQ(events.ending, c.events.ending);
    EXPECT_EQ(events.stop, c.events.stop);
    EXPECT_EQ(events.continued, c.events.continued);
    EXPECT_EQ(events.resized, c.events.resized);
    // Taken, they are gone; the pipe is empty.
    EXPECT_FALSE(waiter.events().any());
    EXPECT_FALSE(waiter.Look());
  }
}

TEST(WaiterTest, PausesUntilTheDeadlineOrASignal) {
  Pipe signals;
  Waiter waiter(signals.read_fd);
  const Micros start = NowMicros();
  EXPECT_EQ(waiter.Pause(start + 20'000), Waiter::Woken::kTimeUp);
  EXPECT_GE(NowMicros() - start, 20'000);
  signals.Put(std::string(1, SIGINT));
  EXPECT_EQ(waiter.Pause(-1), Waiter::Woken::kSignal);
  EXPECT_EQ(waiter.ending(), SIGINT);
}

TEST(WaiterTest, SignalsGatherUntilTaken) {
  // A write that waited saw a resize; the key wait after it acts on it.
  Pipe signals;
  Waiter waiter(signals.read_fd);
  signals.Put(std::string(1, SIGWINCH));
  EXPECT_TRUE(waiter.Look());
  EXPECT_EQ(waiter.Pause(DeadlineIn(1'000)), Waiter::Woken::kTimeUp);
  EXPECT_TRUE(waiter.TakeEvents().resized);
}

TEST(WaiterTest, LooksAtThePipeOnlyWhenTheHandlersFlagSaysSo) {
  Pipe signals;
  std::atomic<bool> arrived{false};
  Waiter waiter(signals.read_fd, &arrived);
  // A byte whose flag a look has already cleared (its handler ran as the
  // look read the pipe): the look passes it over, the next wait takes it
  // at once.
  signals.Put(std::string(1, SIGWINCH));
  EXPECT_FALSE(waiter.Look());
  EXPECT_EQ(waiter.Pause(DeadlineIn(10'000'000)), Waiter::Woken::kSignal);
  EXPECT_TRUE(waiter.TakeEvents().resized);
  // As a handler does it: the flag, then the byte.
  arrived = true;
  signals.Put(std::string(1, SIGTERM));
  EXPECT_TRUE(waiter.Look());
  EXPECT_FALSE(arrived);
  EXPECT_EQ(waiter.ending(), SIGTERM);
}

TEST(WaiterTest, ASignalThatInterruptsTheWaitIsTakenAtOnce) {
  // A handler that writes its number to the pipe, as the program's do.
  static int pipe_end = -1;
  Pipe signals, input;
  pipe_end = signals.write_fd;
  struct sigaction action {
  }, before{};
  action.sa_handler = [](int sig) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    ssize_t ignored = write(pipe_end, &byte, 1);
    (void)ignored;
  };
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  timer_t timer{};
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGUSR1;
  ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
  const itimerspec in_a_moment{{0, 0}, {0, 20'000'000}};
  timer_settime(timer, 0, &in_a_moment, nullptr);
  Waiter waiter(signals.read_fd);
  pollfd fd{input.read_fd, POLLIN, 0};
  EXPECT_EQ(waiter.Wait(&fd, 1, DeadlineIn(10'000'000)), Waiter::Woken::kSignal);
  EXPECT_EQ(waiter.ending(), SIGUSR1);
  timer_delete(timer);
  sigaction(SIGUSR1, &before, nullptr);
}

}  // namespace
}  // namespace device
