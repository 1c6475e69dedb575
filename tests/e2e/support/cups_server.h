#ifndef ASTAVOLTRIX_TESTS_E2E_SUPPORT_CUPS_SERVER_H_
#define ASTAVOLTRIX_TESTS_E2E_SUPPORT_CUPS_SERVER_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

// One job as the capture backend got it.
struct PrintedJob {
  std::string title;
  std::string format;  // the document format the server gave the job
  std::string document;
};

// A print server of its own for a test: cupsd started as root in a fresh
// temporary directory, with its own configuration, listening only on a
// socket in that directory, its backends run as lp. Its queues print
// through a capture backend that writes each job's document to a file, so
// a test reads exactly the bytes a printer would have got. Where the machine
// allows, the server runs in a mount namespace of its own with its spool
// (RequestRoot) on a small file system of its own, which a test can fill;
// both end with the server. The destructor ends that cupsd (by its process
// id) and removes the directory.
class CupsServer {
 public:
  CupsServer() = default;
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Why no server can be started here; empty when one can.
  static std::string WhyUnavailable();

  // `preload`: a library for the server's LD_PRELOAD (empty: none).
  ::testing::AssertionResult Start(const std::string& preload = "");
  // The value of CUPS_SERVER that reaches it.
  const std::string& socket_path() const { return socket_; }
  // A path in the server's directory that nothing listens on.
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A client program (lpadmin, cupsreject, ...) against this server;
  // succeeds when it exits 0 within the time allowed.
  ::testing::AssertionResult Run(std::vector<std::string> argv) const;
  // A queue printing to the capture backend, enabled and accepting.
  ::testing::AssertionResult AddQueue(const std::string& name) const;
  // What `lpstat -o` lists: the jobs not yet done, one a line.
  std::string PendingJobs() const;
  // Until no job is pending, at most `timeout`.
  ::testing::AssertionResult WaitForNoPendingJobs(std::chrono::milliseconds timeout) const;

  // The jobs the queue has printed, in their order.
  std::vector<PrintedJob> Jobs(const std::string& queue) const;
  // Until the queue has printed `count` jobs, at most `timeout`.
  ::testing::AssertionResult WaitForJobs(const std::string& queue, std::size_t count,
                                         std::chrono::milliseconds timeout) const;

  // The server stops answering (SIGSTOP) and takes up again (SIGCONT).
  void Freeze();
  void Thaw();

  // Why the spool cannot be filled here; empty when it can.
  const std::string& why_spool_not_small() const { return why_spool_not_small_; }
  // The spool's file system full to the last byte, and room again.
  ::testing::AssertionResult FillSpool() const;
  ::testing::AssertionResult EmptySpool() const;

 private:
  ::testing::AssertionResult WriteFiles();
  ::testing::AssertionResult WaitUntilListening();
  void Stop();

  std::string dir_;
  std::string socket_;
  // The spool as this process reaches it: through the server's own view of
  // the file systems.
  std::string SpoolFiller() const;

  pid_t pid_ = -1;
  bool frozen_ = false;
  std::string why_spool_not_small_ = "the server has not started";
};

}  // namespace e2e

#endif  // ASTAVOLTRIX_TESTS_E2E_SUPPORT_CUPS_SERVER_H_
