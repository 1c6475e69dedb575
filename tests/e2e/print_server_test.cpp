// The printed report through the real program and a real print server of
// the test's own: which queue gets it, and what each fault of the server
// looks like to the user.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculator_screens.h"
#include "cups_server.h"
#include "keys.h"
#include "pty_terminal.h"
#include "support/expected_report.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr char kMessage[] = "Printer not ON or not connected";
// A job goes through the server and its backend after the program is done
// with it; a loaded machine may take its time.
constexpr milliseconds kPrintedWithin{20000};
// A server that does not answer is given up after 5 s.
constexpr milliseconds kSilentServerGivenUpWithin{15000};

const std::string kReport(testing_support::kReportFor4_7_47_10);
// The key as a terminal with the kitty keyboard protocol reports it.
constexpr char kPrintScreen[] = "\x1b[57361u";

// The screen as the terminal shows it, as a screen copy prints it: each row
// without its trailing blanks, CR LF after each.
std::string ShownScreen(const PtyTerminal& term) {
  std::string text;
  for (int row = 1; row <= term.rows(); ++row) text += term.RowTrimmed(row) + "\r\n";
  return text;
}

// The program as a command that a shell runs and waits for.
std::string ProgramAsCommand() {
  std::string command;
  for (const std::string& word : ProgramCommand()) command += " '" + word + "'";
  return command;
}

class PrintServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    why_not_ = CupsServer::WhyUnavailable();
#if !ASTAVOLTRIX_PRINT_SERVER
    why_not_ = "the program is built without print-server support (no libcups2-dev)";
#endif
    if (!why_not_.empty()) return;
    server_ = std::make_unique<CupsServer>();
    // A full spool is slow to say so, as on a loaded server: the server
    // refuses a short document only in its answer at the end.
    ::testing::AssertionResult ready = server_->Start(SLOW_FULL_DISK_LIBRARY);
    for (const char* queue : kQueues) {
      if (ready) ready = server_->AddQueue(queue);
    }
    if (ready) ready = server_->Run({"/usr/sbin/lpadmin", "-d", "main"});
    if (ready) ready = WriteClientFiles();
    if (!ready) {
      why_not_ = "";
      setup_failure_ = ready.message();
    }
  }
  static void TearDownTestSuite() {
    server_.reset();
    if (!client_dir_.empty()) std::filesystem::remove_all(client_dir_);
  }

  // Where the client library looks for lpoptions: homes and system
  // directories of the test's own, with a default or without, so that no
  // file of the machine's has a say.
  static ::testing::AssertionResult WriteClientFiles() {
    char dir[] = "/tmp/astavoltrix-lpoptions-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return ::testing::AssertionFailure() << "mkdtemp failed";
    client_dir_ = dir;
    const auto lpoptions = [](const std::string& path, const std::string& queue) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path) << "Default " << queue << "\n";
    };
    std::filesystem::create_directories(ClientPath(kPlainHome));
    std::filesystem::create_directories(ClientPath(kPlainSystem));
    lpoptions(ClientPath(kTextqHome) + "/.cups/lpoptions", "textq");
    lpoptions(ClientPath(kOtherSystem) + "/lpoptions", "other");
    return ::testing::AssertionSuccess();
  }
  static std::string ClientPath(const char* name) { return client_dir_ + "/" + name; }

  void SetUp() override {
    if (!why_not_.empty()) GTEST_SKIP() << why_not_;
    ASSERT_TRUE(setup_failure_.empty()) << setup_failure_;
  }

  // The program with the server of the test and no printer device node.
  ::testing::AssertionResult Start(std::vector<std::string> args,
                                   std::map<std::string, std::string> env, bool kitty = false) {
    PtyOptions options = Options(std::move(env));
    options.answer_kitty_query = kitty;
    if (!args.empty()) {
      options.argv = ProgramCommand();
      options.argv.insert(options.argv.end(), args.begin(), args.end());
    }
    term_ = std::make_unique<PtyTerminal>();
    return StartCalculator(*term_, options);
  }

  // The environment of a program that prints to the server of the test.
  PtyOptions Options(std::map<std::string, std::string> env) {
    PtyOptions options;
    // Another architecture's program under its emulator cannot take this
    // machine's stand-in library; it runs with the real device nodes, of
    // which a machine that runs the tests has none.
    if (std::getenv("ASTAVOLTRIX_EMULATOR") == nullptr) {
      options.env["LD_PRELOAD"] = FAKE_PRINTER_LIBRARY;
      options.env["FAKE_PRINTER_MODE"] = "absent";
    }
    options.env["CUPS_SERVER"] = server_->socket_path();
    options.env["HOME"] = ClientPath(kPlainHome);
    options.env["CUPS_SERVERROOT"] = ClientPath(kPlainSystem);
    for (const auto& [name, value] : env) options.env[name] = value;
    return options;
  }

  // The report for 4.7, 47, 10 from the choice prompt to the next cycle.
  ::testing::AssertionResult PrintReport() {
    if (auto shown = Calculate(*term_, "4.7", "47", "10"); !shown) return shown;
    const std::size_t seen = term_->output().size();
    term_->Send("p");
    return term_->WaitFor(
        [&] { return term_->output().size() > seen && term_->RowTrimmed(22) == "R1 ="; },
        kDefaultTimeout, "a new cycle after the printout");
  }

  // The job that a P just sent to queue, which held `before` jobs: none when
  // anything but exactly one more job arrived.
  std::optional<PrintedJob> OneMoreJob(const std::string& queue, std::size_t before) {
    if (!server_->WaitForJobs(queue, before + 1, kPrintedWithin) ||
        !server_->WaitForNoPendingJobs(kPrintedWithin)) {
      return std::nullopt;
    }
    const std::vector<PrintedJob> printed = server_->Jobs(queue);
    if (printed.size() != before + 1) return std::nullopt;
    return printed.back();
  }

  static constexpr const char* kQueues[] = {"main", "other", "textq"};
  // Under the client directory: a home with an lpoptions default of textq,
  // a system directory with one of other, and one of each without.
  static constexpr char kTextqHome[] = "home-textq";
  static constexpr char kPlainHome[] = "home";
  static constexpr char kOtherSystem[] = "etc-other";
  static constexpr char kPlainSystem[] = "etc";

  std::unique_ptr<PtyTerminal> term_;
  static inline std::unique_ptr<CupsServer> server_;
  static inline std::string client_dir_;
  static inline std::string why_not_;
  static inline std::string setup_failure_;
};

// The queue lp would print on is the queue the report goes to: the choice
// is the client library's, from the environment, the lpoptions files and
// the server's default, and --printer comes before all of it.
TEST_F(PrintServerTest, ReportGoesToTheChosenQueueByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string queue;
  };
  const std::string textq_home = ClientPath(kTextqHome);
  const std::string other_system = ClientPath(kOtherSystem);
  const Case cases[] = {
      {"the server's default", {}, {}, "main"},
      {"the system's lpoptions default", {}, {{"CUPS_SERVERROOT", other_system}}, "other"},
      {"the user's lpoptions default before the system's",
       {},
       {{"HOME", textq_home}, {"CUPS_SERVERROOT", other_system}},
       "textq"},
      {"PRINTER before lpoptions", {}, {{"HOME", textq_home}, {"PRINTER", "other"}}, "other"},
      {"LPDEST before PRINTER", {}, {{"LPDEST", "textq"}, {"PRINTER", "other"}}, "textq"},
      {"--printer before LPDEST and PRINTER",
       {"--printer", "main"},
       {{"LPDEST", "textq"}, {"PRINTER", "other"}, {"HOME", textq_home}},
       "main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::size_t> before;
    for (const char* queue : kQueues) before[queue] = server_->Jobs(queue).size();
    ASSERT_TRUE(Start(c.args, c.env));
    ASSERT_TRUE(PrintReport());
    const std::optional<PrintedJob> job = OneMoreJob(c.queue, before[c.queue]);
    ASSERT_TRUE(job.has_value()) << "not exactly one more job on " << c.queue;
    EXPECT_EQ(job->document, kReport);
    EXPECT_EQ(job->title, "Astavoltrix report");
    EXPECT_EQ(job->format, "text/plain");
    for (const char* queue : kQueues) {
      if (queue != c.queue) {
        EXPECT_EQ(server_->Jobs(queue).size(), before[queue]) << queue;
      }
    }
    EXPECT_EQ(term_->bell_count(), 0);
    term_.reset();
  }
}

TEST_F(PrintServerTest, FaultShowsTheMessageLeavesNoJobAndThePrinterFixedPrintsOnce) {
  const std::string dangling = server_->Path("not-yet.sock");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string queue;
    std::function<::testing::AssertionResult()> fault;
    std::function<::testing::AssertionResult()> fix;
    milliseconds shown_within = kDefaultTimeout;
  };
  const auto run = [](std::vector<std::string> argv) {
    return [argv] { return server_->Run(argv); };
  };
  const auto nothing = [] { return ::testing::AssertionSuccess(); };
  const Case cases[] = {
      {"queue refusing jobs",
       {},
       {},
       "main",
       run({"/usr/sbin/cupsreject", "main"}),
       run({"/usr/sbin/cupsaccept", "main"})},
      {"queue stopped",
       {},
       {{"PRINTER", "other"}},
       "other",
       run({"/usr/sbin/cupsdisable", "other"}),
       run({"/usr/sbin/cupsenable", "other"})},
      {"no such queue",
       {"--printer", "late"},
       {},
       "late",
       nothing,
       [] { return server_->AddQueue("late"); }},
      {"server unreachable",
       {},
       {{"CUPS_SERVER", dangling}},
       "main",
       nothing,
       [&] {
         return ::symlink(server_->socket_path().c_str(), dangling.c_str()) == 0
                    ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "symlink failed";
       }},
      {"server not answering",
       {"--printer", "main"},
       {},
       "main",
       [] {
         server_->Freeze();
         return ::testing::AssertionSuccess();
       },
       [] {
         server_->Thaw();
         return ::testing::AssertionSuccess();
       },
       kSilentServerGivenUpWithin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = server_->Jobs(c.queue).size();
    ASSERT_TRUE(Start(c.args, c.env));
    ASSERT_TRUE(Calculate(*term_, "4.7", "47", "10"));
    ASSERT_TRUE(c.fault());
    term_->Send("p");
    ASSERT_TRUE(term_->WaitForText(kMessage, c.shown_within));
    EXPECT_EQ(FindRow(*term_, kMessage), 23);
    EXPECT_EQ(term_->bell_count(), 1);
    ASSERT_TRUE(c.fix());
    ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));

    // Any key: a new cycle with the trap still armed, and this time the
    // report goes through, whole and once.
    term_->Send("x");
    ASSERT_TRUE(term_->WaitForRow(22, "R1 = "));
    ASSERT_TRUE(PrintReport());
    const std::optional<PrintedJob> job = OneMoreJob(c.queue, before);
    ASSERT_TRUE(job.has_value()) << "not exactly one more job on " << c.queue;
    EXPECT_EQ(job->document, kReport);
    EXPECT_EQ(term_->bell_count(), 1);
    term_.reset();
  }
  ::unlink(dangling.c_str());
}

// A spool with no room left. The server, slow to find its disk full, has
// all of a report before it refuses it, in its answer at the end; a screen
// copy is longer than the connection holds, and is refused while it still
// comes. Either is a printer fault as any other: the report shows the
// message, beeps once and starts a new cycle after a key; the copy beeps.
// The job is cancelled, and once the spool has room the next report prints
// whole, once.
TEST_F(PrintServerTest, AJobTheServerRefusesAtItsEndIsAFaultAndLeavesNoJob) {
  if (const std::string& why = server_->why_spool_not_small(); !why.empty()) GTEST_SKIP() << why;
  const std::size_t before = server_->Jobs("main").size();
  {
    SCOPED_TRACE("a report");
    ASSERT_TRUE(Start({}, {}));
    ASSERT_TRUE(Calculate(*term_, "4.7", "47", "10"));
    ASSERT_TRUE(server_->FillSpool());
    term_->Send("p");
    const bool shown = term_->WaitForText(kMessage, kPrintedWithin);
    ASSERT_TRUE(server_->EmptySpool());
    ASSERT_TRUE(shown);
    EXPECT_EQ(FindRow(*term_, kMessage), 23);
    EXPECT_EQ(term_->bell_count(), 1);
    ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
    term_->Send("x");
    ASSERT_TRUE(term_->WaitForRow(22, "R1 = "));
    ASSERT_TRUE(PrintReport());
    const std::optional<PrintedJob> job = OneMoreJob("main", before);
    ASSERT_TRUE(job.has_value()) << "not exactly one more job on main";
    EXPECT_EQ(job->document, kReport);
    EXPECT_EQ(term_->bell_count(), 1);
    term_.reset();
  }
  {
    SCOPED_TRACE("a screen copy at a prompt of the line editor");
    ASSERT_TRUE(Start({}, {}, /*kitty=*/true));
    ASSERT_TRUE(term_->WaitForQuiet());
    const std::string shown = ShownScreen(*term_);
    ASSERT_TRUE(server_->FillSpool());
    term_->Send(kPrintScreen);
    const bool beeped =
        term_->WaitFor([&] { return term_->bell_count() > 0; }, kPrintedWithin, "a beep");
    ASSERT_TRUE(server_->EmptySpool());
    ASSERT_TRUE(beeped);
    EXPECT_EQ(term_->bell_count(), 1);
    ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
    EXPECT_EQ(server_->Jobs("main").size(), before + 1);
    EXPECT_EQ(ShownScreen(*term_), shown);
    term_.reset();
  }
}

// A server that stopped answering, and a client library that would wait for
// it without end (its waits of a second and more made endless): an ending
// signal still ends the program at once, by that signal, whichever wait of
// the library it comes in. The figures are printed; the bound asserted only
// keeps a program that waits from holding the test up.
TEST_F(PrintServerTest, AnEndingSignalEndsTheProgramWhateverTheLibraryWaitsFor) {
  constexpr milliseconds kEndsWithin{10000};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int sig;
  };
  const Case cases[] = {
      {"SIGTERM while the library chooses the destination", {}, SIGTERM},
      {"SIGHUP while the library chooses the destination", {}, SIGHUP},
      {"SIGTERM while a named queue is asked for its state", {"--printer", "main"}, SIGTERM},
      {"SIGINT while a named queue is asked for its state", {"--printer", "main"}, SIGINT},
  };
  const std::string log = ClientPath("endless-waits.log");
  std::vector<double> ended_ms;
  // Twenty runs in all.
  for (int round = 0; round < 5; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::filesystem::remove(log);
      ASSERT_TRUE(Start(c.args, {{"LD_PRELOAD", std::string(FAKE_PRINTER_LIBRARY) + ":" +
                                                    ENDLESS_SERVER_WAITS_LIBRARY},
                                 {"ENDLESS_WAITS_LOG", log}}));
      ASSERT_TRUE(Calculate(*term_, "4.7", "47", "10"));
      server_->Freeze();
      term_->Send("p");
      ASSERT_TRUE(term_->WaitFor([&] { return std::filesystem::exists(log); }, kDefaultTimeout,
                                 "a wait of the library"));
      const auto signalled = std::chrono::steady_clock::now();
      term_->Signal(c.sig);
      const std::optional<ExitStatus> status = term_->WaitForExit(kEndsWithin);
      ended_ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
              .count());
      server_->Thaw();
      ASSERT_TRUE(status.has_value())
          << "still waiting " << kEndsWithin.count() << " ms after " << c.what;
      EXPECT_EQ(*status, Killed(c.sig));
      term_.reset();
    }
  }
  std::sort(ended_ms.begin(), ended_ms.end());
  std::cout << "ended after the signal, ms, over " << ended_ms.size() << " runs: min "
            << ended_ms.front() << ", median " << ended_ms[ended_ms.size() / 2] << ", max "
            << ended_ms.back() << "\n";
  ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
}

// The client library sets SIGPIPE to be ignored when it starts. The
// program's own handling is back at once, so after a report or a screen copy
// has gone to the server a SIGPIPE ends the program as it does before any
// print: the terminal given back, the end by that signal.
TEST_F(PrintServerTest, SigpipeAfterAPrintEndsTheProgramAsBeforeIt) {
  struct Case {
    const char* what;
    std::string key;
  };
  const Case cases[] = {
      {"after a report", "p"},
      {"after a screen copy", kPrintScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = server_->Jobs("main").size();
    ASSERT_TRUE(Start({}, {}, /*kitty=*/true));
    ASSERT_TRUE(Calculate(*term_, "4.7", "47", "10"));
    const std::size_t seen = term_->output().size();
    term_->Send(c.key);
    ASSERT_TRUE(term_->WaitFor(
        [&] { return term_->output().size() > seen && term_->RowTrimmed(22) == "R1 ="; },
        kDefaultTimeout, "a new cycle after the print"));
    ASSERT_TRUE(server_->WaitForJobs("main", before + 1, kPrintedWithin));
    term_->Signal(SIGPIPE);
    EXPECT_EQ(term_->WaitForExit(), Killed(SIGPIPE));
    EXPECT_EQ(term_->RunStty(), term_->InitialTermiosSnapshot());
    EXPECT_TRUE(term_->Cursor().visible);
    EXPECT_EQ(term_->kitty_flags_stack_depth(), 0);
    term_.reset();
  }
  ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
}

// Keys and output through pipes, and the reader of the output gone after a
// report went to the server: the next write ends the program by SIGPIPE, as
// it does for any program in a pipe, never a write error of its own.
TEST_F(PrintServerTest, AReaderGoneAfterAPrintEndsTheProgramBySigpipe) {
  const std::string status = ClientPath("pipe.status");
  const std::string gone = ClientPath("pipe.reader-gone");
  const std::string errors = ClientPath("pipe.errors");
  for (const std::string& file : {status, gone, errors}) std::filesystem::remove(file);
  // The keys: a report, then, once the reader has closed the pipe, one more
  // line for the program to answer. The reader stops at the second cycle's
  // title, which comes only once the report has gone to the server.
  const std::string command =
      "{ printf '4.7\\n47\\n10\\np'; i=0; until [ -e '" + gone +
      "' ] || [ $i -ge 400 ]; do sleep 0.05; i=$((i+1)); done; printf '1\\n'; sleep 1; } | { " +
      ProgramAsCommand() + " --printer main 2>'" + errors + "'; echo $? >'" + status +
      "'; } | { n=0; while IFS= read -r line; do case $line in *'ASTAVOLTRIX 0.9 -'*) "
      "n=$((n+1)); [ $n -eq 2 ] && break;; esac; done; exec <&-; : >'" +
      gone + "'; }";
  const std::size_t before = server_->Jobs("main").size();
  PtyOptions options = Options({});
  options.argv = {"/bin/sh", "-c", command};
  term_ = std::make_unique<PtyTerminal>();
  ASSERT_TRUE(term_->Start(options));
  EXPECT_EQ(term_->WaitForExit(std::chrono::milliseconds{30000}), Exited(0));
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(status), "141\n");
  EXPECT_EQ(read(errors), "");  // no write error of the program's own
  ASSERT_TRUE(server_->WaitForJobs("main", before + 1, kPrintedWithin));
  ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
  term_.reset();
}

// A server up and taking jobs, but a client library that lacks functions
// the program calls: no print server for the program, told as for a server
// out of reach, and nothing reaches the queue.
TEST_F(PrintServerTest, AnIncompleteClientLibraryMeansNoPrintServer) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"the server's default", {}},
      {"a named destination", {"--printer", "main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = server_->Jobs("main").size();
    ASSERT_TRUE(Start(c.args, {{"LD_LIBRARY_PATH", BROKEN_PRINT_SERVER_DIRECTORY}}));
    ASSERT_TRUE(Calculate(*term_, "4.7", "47", "10"));
    term_->Send("p");
    ASSERT_TRUE(term_->WaitForText(kMessage));
    EXPECT_EQ(FindRow(*term_, kMessage), 23);
    EXPECT_EQ(term_->bell_count(), 1);
    ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
    EXPECT_EQ(server_->Jobs("main").size(), before);
    term_.reset();
  }
}

TEST_F(PrintServerTest, PrintScreenCopiesTheScreenWhereTheTerminalReportsTheKey) {
  struct Case {
    const char* what;
    bool kitty;
    std::function<::testing::AssertionResult(PtyTerminal&)> before;
    std::string key;
    bool printed;
    bool new_cycle;  // the key ended the result prompt's wait
  };
  const auto result = [](PtyTerminal& term) { return Calculate(term, "4.7", "47", "10"); };
  const Case cases[] = {
      {"Print Screen at the result prompt", true, result, kPrintScreen, true, true},
      {"Print Screen in the line editor, in UTF-8", true,
       [](PtyTerminal& term) {
         term.Send(keys::Kitty(233));  // é
         return term.WaitForRow(22, "R1 = \xc3\xa9");
       },
       kPrintScreen, true, false},
      {"a bare Shift prints nothing", true, result, "\x1b[57441;2u", false, true},
      // Such a terminal sends nothing for Print Screen: the next key decides.
      {"no kitty protocol: nothing to report it", false, result, "\r", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = server_->Jobs("main").size();
    ASSERT_TRUE(Start({}, {}, c.kitty));
    ASSERT_TRUE(c.before(*term_));
    ASSERT_TRUE(term_->WaitForQuiet());
    const std::string shown = ShownScreen(*term_);
    const std::size_t seen = term_->output().size();
    term_->Send(c.key);
    if (c.new_cycle) {
      ASSERT_TRUE(term_->WaitFor(
          [&] { return term_->output().size() > seen && term_->RowTrimmed(22) == "R1 ="; },
          kDefaultTimeout, "a new cycle"));
      EXPECT_EQ(term_->RowTrimmed(1), kTitleRows[0]);
    }
    if (c.printed) {
      ASSERT_TRUE(server_->WaitForJobs("main", before + 1, kPrintedWithin));
    }
    ASSERT_TRUE(server_->WaitForNoPendingJobs(kPrintedWithin));
    const std::vector<PrintedJob> printed = server_->Jobs("main");
    ASSERT_EQ(printed.size(), before + (c.printed ? 1 : 0));
    if (c.printed) {
      EXPECT_EQ(printed.back().document, shown);
      EXPECT_EQ(printed.back().title, "Astavoltrix screen");
      EXPECT_EQ(printed.back().format, "text/plain");
    }
    if (!c.new_cycle) {
      EXPECT_EQ(ShownScreen(*term_), shown);
    }
    EXPECT_EQ(term_->bell_count(), 0);
    term_.reset();
  }
}

}  // namespace
}  // namespace e2e
