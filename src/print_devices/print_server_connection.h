#ifndef ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_CONNECTION_H_
#define ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_CONNECTION_H_

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "device/waiter.h"
#include "printer/printer_device.h"

typedef struct _http_s http_t;

namespace printer {

struct PrintServerLibrary;

// A connection to the print server of the environment (CUPS_SERVER,
// client.conf) whose exchanges run on a thread of their own while the
// program's thread waits for it through the program's waiter. The client library waits as it
// likes, some waits a fixed second that no callback of ours can cut short;
// a signal that ends the program must not wait for them. So when the
// waiter sees a signal that ends the program, the connection's socket is shut
// down, which ends any wait of the library at once, and the connection is
// given up: nothing more is exchanged on it, and should the library still
// not let go, the program ends without it.
//
// No exchange waits for the server longer than kServerPatience without an
// answer. The library's own settings and last error belong to the thread
// that calls it, so every call that reads them is made on the connection's
// thread, within an exchange.
class PrintServerConnection {
 public:
  // waiter: nullptr for waits that watch no signals.
  PrintServerConnection(const PrintServerLibrary& cups, device::Waiter* waiter);
  ~PrintServerConnection();
  PrintServerConnection(const PrintServerConnection&) = delete;
  PrintServerConnection& operator=(const PrintServerConnection&) = delete;

  // How long a server may leave a request unanswered; the same a busy
  // printer device gets.
  static constexpr std::chrono::seconds kServerPatience{5};
  // How often the library asks whether to keep waiting.
  static constexpr std::chrono::milliseconds kWaitSlice{250};
  // How long a connection given up has to let go before the program ends
  // without it.
  static constexpr std::chrono::milliseconds kLetGoWithin{100};

  // Connects within the patience; false when the server cannot be reached
  // or the program is to end.
  bool Open();
  // Runs exchange(http) on the connection's thread with the patience
  // counted afresh, and waits for it or for the program to end: its result,
  // or nullopt when the connection was given up (or is not open). The
  // exchange holds copies of whatever it uses: given up, the connection may
  // still be running it after its caller has gone.
  template <typename Exchanged>
  auto Exchange(Exchanged exchange)
      -> std::optional<decltype(exchange(static_cast<http_t*>(nullptr)))> {
    using Result = decltype(exchange(static_cast<http_t*>(nullptr)));
    if (http_ == nullptr) return std::nullopt;
    auto result = std::make_shared<std::optional<Result>>();
    if (!Run([result, http = http_, exchange = std::move(exchange)] {
          result->emplace(exchange(http));
        })) {
      return std::nullopt;
    }
    return std::move(*result);
  }
  // Drops the connection, its wait watched as an exchange's; idempotent.
  // One whose thread is still held by the library is left to the end of the
  // program.
  void Close();

  // Whether the last exchange (or Open) ran out of patience.
  bool timed_out() const;
  // Whether the program is to end: the connection was given up.
  bool interrupted() const { return interrupted_; }
  bool open() const { return http_ != nullptr; }

 private:
  struct Shared;

  // Runs work on the thread and waits for it, watching the signals
  // unless told not to; false when the connection was given up (before or
  // meanwhile).
  bool Run(std::function<void()> work, bool watch = true);
  // Gives the connection up and waits a little for the thread to let go.
  void GiveUp();
  // Whether the thread finished the work within `wait` (-1: without limit).
  bool AwaitDone(int wait_ms);

  const PrintServerLibrary& cups_;
  device::Waiter* waiter_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  http_t* http_ = nullptr;
  bool interrupted_ = false;
  // The thread still runs in the library after the connection was given up.
  bool stuck_ = false;
};

}  // namespace printer

#endif  // ASTAVOLTRIX_PRINT_DEVICES_PRINT_SERVER_CONNECTION_H_
