#include "print_devices/print_server_connection.h"

#include <cups/cups.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "print_devices/print_server_library.h"

namespace printer {
namespace {

using Clock = std::chrono::steady_clock;

// The connection's thread takes no signal but those of its own faults: a
// signal for the program is to wake the program's thread, whose wait
// watches for it.
sigset_t SignalsForTheProgram() {
  sigset_t set;
  sigfillset(&set);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, sig);
  return set;
}

}  // namespace

// What the program's thread and the connection's share; the connection's
// thread keeps it alive for as long as it runs, given up or not.
struct PrintServerConnection::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::function<void()> work;  // the next work; under mutex
  bool done = true;            // under mutex
  bool quit = false;           // under mutex
  // Handed over with the work (under mutex), read by the library's callback.
  Clock::time_point deadline;
  // Written on the thread before done, read after it.
  bool timed_out = false;
  std::atomic<bool> given_up{false};
  // The library's connect reads it between its waits.
  int cancel = 0;
  // Readable when the work is done: the program's thread waits for it
  // through the waiter, which watches the signals beside it.
  int done_fd = -1;
  // The connection's socket while it is open, so that giving up can shut it
  // down; under socket_mutex, so that it is never one closed meanwhile.
  std::mutex socket_mutex;
  int socket = -1;

  ~Shared() {
    if (done_fd >= 0) ::close(done_fd);
  }

  static int KeepWaiting(http_t*, void* data) {
    auto* self = static_cast<Shared*>(data);
    if (self->given_up.load(std::memory_order_acquire)) return 0;
    if (Clock::now() < self->deadline) return 1;
    self->timed_out = true;
    return 0;
  }

  void Loop() {
    for (;;) {
      std::function<void()> next;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return work != nullptr || quit; });
        if (work == nullptr) return;
        next = std::exchange(work, nullptr);
      }
      {
        // The library is started before any exchange, but whatever of it
        // sets SIGPIPE ignored again is undone at once.
        const KeptPipeSignal kept;
        next();
      }
      {
        std::lock_guard lock(mutex);
        done = true;
      }
      const std::uint64_t one = 1;
      const ssize_t ignored = ::write(done_fd, &one, sizeof one);
      (void)ignored;
    }
  }
};

PrintServerConnection::PrintServerConnection(const PrintServerLibrary& cups, device::Waiter* waiter)
    : cups_(cups), waiter_(waiter), shared_(std::make_shared<Shared>()) {
  shared_->done_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (shared_->done_fd < 0) return;
  const sigset_t blocked = SignalsForTheProgram();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  try {
    thread_ = std::thread([shared = shared_] { shared->Loop(); });
  } catch (const std::system_error&) {
    // No thread to be had: no connection either, as for a server not there.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

PrintServerConnection::~PrintServerConnection() {
  Close();
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->quit = true;
  }
  shared_->wake.notify_one();
  // Stuck in the library, the thread ends with the program.
  if (stuck_) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

bool PrintServerConnection::Open() {
  if (http_ != nullptr) return true;
  if (!thread_.joinable()) return false;
  auto opened = std::make_shared<http_t*>(nullptr);
  const PrintServerLibrary* cups = &cups_;
  Shared* shared = shared_.get();
  const bool ran = Run([opened, cups, shared] {
    const int patience_ms = static_cast<int>(std::chrono::milliseconds(kServerPatience).count());
    http_t* http = cups->connect(cups->server(), cups->port(), nullptr, AF_UNSPEC,
                                 cups->encryption(), /*blocking=*/1, patience_ms, &shared->cancel);
    if (http == nullptr) return;
    cups->set_timeout(http, std::chrono::duration<double>(kWaitSlice).count(), Shared::KeepWaiting,
                      shared);
    {
      std::lock_guard lock(shared->socket_mutex);
      shared->socket = cups->get_fd(http);
    }
    *opened = http;
  });
  if (ran) http_ = *opened;
  return http_ != nullptr;
}

void PrintServerConnection::Close() {
  http_t* http = std::exchange(http_, nullptr);
  if (http == nullptr || stuck_) return;
  const PrintServerLibrary* cups = &cups_;
  Shared* shared = shared_.get();
  // Also after giving up, when the thread has let go of the library. A
  // close may wait too (an encrypted connection says goodbye), so it is
  // watched like any exchange until then.
  Run(
      [cups, shared, http] {
        {
          std::lock_guard lock(shared->socket_mutex);
          shared->socket = -1;
        }
        cups->close(http);
      },
      /*watch=*/!interrupted_);
}

bool PrintServerConnection::timed_out() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->timed_out;
}

bool PrintServerConnection::Run(std::function<void()> work, bool watch) {
  if (stuck_ || (watch && interrupted_)) return false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->work = std::move(work);
    shared_->done = false;
    shared_->timed_out = false;
    shared_->deadline = Clock::now() + kServerPatience;
  }
  shared_->wake.notify_one();
  watch = watch && waiter_ != nullptr && waiter_->signal_fd() >= 0;
  while (watch) {
    pollfd done{shared_->done_fd, POLLIN, 0};
    const device::Waiter::Woken woken = waiter_->Wait(&done, 1, -1);
    if (woken == device::Waiter::Woken::kFailed) break;  // the work alone
    if (woken == device::Waiter::Woken::kReady && AwaitDone(0)) return true;
    // A resize or a stop waits for the next key wait.
    if (woken == device::Waiter::Woken::kSignal && waiter_->ending() != 0) {
      GiveUp();
      return false;
    }
  }
  return AwaitDone(-1);
}

void PrintServerConnection::GiveUp() {
  interrupted_ = true;
  shared_->given_up.store(true, std::memory_order_release);
  std::atomic_ref<int>(shared_->cancel).store(1);
  {
    // Any wait of the library on the socket ends at once: it reads the end
    // of the connection.
    std::lock_guard lock(shared_->socket_mutex);
    if (shared_->socket >= 0) ::shutdown(shared_->socket, SHUT_RDWR);
  }
  stuck_ = !AwaitDone(static_cast<int>(kLetGoWithin.count()));
}

bool PrintServerConnection::AwaitDone(int wait_ms) {
  // The signals stay in the pipe: they are not what this waits for, and
  // the program's waiter takes them at its next wait.
  device::Waiter alone;
  const device::Micros until =
      wait_ms < 0 ? -1 : device::DeadlineIn(device::Micros{wait_ms} * 1000);
  for (;;) {
    std::uint64_t count = 0;
    const ssize_t ignored = ::read(shared_->done_fd, &count, sizeof count);
    (void)ignored;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->done) return true;
    }
    pollfd done{shared_->done_fd, POLLIN, 0};
    if (alone.Wait(&done, 1, until) != device::Waiter::Woken::kReady) {
      std::lock_guard lock(shared_->mutex);
      return shared_->done;
    }
  }
}

}  // namespace printer
