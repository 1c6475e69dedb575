/*
 * Runs a private cupsd in a fresh directory under /tmp, with its own configuration and spool and a
 * capture backend that saves each printed document as a file. Start writes that tree, forks the
 * server into a mount namespace of its own and polls its socket until it answers. Queues are then
 * added and pending jobs listed by the CUPS client programs, which CUPS_SERVER points at the
 * socket, while printed jobs are read straight from the backend's files. A negative pid_ means
 * that no server runs, and Stop, Freeze and Thaw then do nothing.
 */
#include "cups_server.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr char kCupsd[] = "/usr/sbin/cupsd";
constexpr char kSystemServerBin[] = "/usr/lib/cups";
// Generous: a loaded machine may be slow to start a server or a client.
constexpr milliseconds kStartTimeout{15000};
constexpr milliseconds kCommandTimeout{15000};
constexpr milliseconds kStopTimeout{10000};
constexpr milliseconds kPollPause{20};
// Room for the spool files of every job a test run makes (a page or two
// each), little enough to fill at once.
constexpr char kSpoolSize[] = "4m";
constexpr long kTmpfsMagic = 0x01021994;

bool WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  // chmod sets the mode exactly, whereas a mode given when a file is created is cut down by the
  // umask.
  return ::chmod(path.c_str(), mode) == 0;
}

// A file that cannot be opened reads as empty text, so failure messages can append logs that may
// not exist yet.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits for a child by its id until the deadline; true when it ended.
bool Reap(pid_t pid, int* status, Clock::time_point deadline) {
  for (;;) {
    const pid_t done = ::waitpid(pid, status, WNOHANG);
    // waitpid gives 0 while the child still runs. An error other than an interruption, such as a
    // child already collected, counts as ended, since more waiting would not change it; *status
    // then keeps the caller's value.
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollPause);
  }
}

// Runs argv with CUPS_SERVER added to this process's environment; its
// output (both streams) in *output. False when it could not be run, did
// not end in time (it is then killed) or exited other than 0.
bool RunClient(const std::vector<std::string>& argv, const std::string& server,
               std::string* output) {
  std::vector<std::string> env_text = {"CUPS_SERVER=" + server};
  for (char** e = environ; *e != nullptr; ++e) {
    // 12 is the length of the name with its equals sign, so a longer name that begins alike is
    // kept. An inherited entry is dropped because the environment would otherwise hold two values
    // for one name.
    if (std::strncmp(*e, "CUPS_SERVER=", 12) != 0) env_text.emplace_back(*e);
  }
  std::vector<char*> env;
  // The pointers lead into the strings of env_text, so they are taken once it is complete: a
  // vector that grows moves its strings and would leave earlier pointers dangling. The argument
  // lists, here and in Start, are built in the same order.
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> arg_pointers;
  for (std::string& a : args) arg_pointers.push_back(a.data());
  arg_pointers.push_back(nullptr);

  int pipe_fds[2];
  // Close-on-exec removes the client's spare copies of both ends, while the duplicates at 1 and 2
  // stay open. This process must also close its own write end after the spawn, or the read below
  // would never see the end of the output.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, arg_pointers[0], &actions, nullptr, arg_pointers.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // posix_spawn returns the error number itself, and after a failure there is no child to wait
  // for.
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    *output = "cannot run " + argv[0];
    return false;
  }
  // One deadline covers both the reading and the exit: a client that writes for 14 of the 15
  // seconds has one left to end in.
  const auto deadline = Clock::now() + kCommandTimeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd wait{pipe_fds[0], POLLIN, 0};
    // Neither a timeout nor an interrupted poll ends the loop here; the time left, computed again
    // at the top, decides.
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output->append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  // A client can close its output and still run, so its exit is waited for separately. After the
  // kill a blocking waitpid collects it, so that no zombie stays behind.
  if (!Reap(pid, &status, deadline)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    *output += "\n(timed out)";
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string CupsServer::WhyUnavailable() {
  if (::geteuid() != 0) return "the private print server must be started as root";
  if (::access(kCupsd, X_OK) != 0) return std::string("no ") + kCupsd + " (package cups-daemon)";
  if (::access("/usr/sbin/lpadmin", X_OK) != 0) return "no lpadmin (package cups-client)";
  // WriteFiles uses the entry for lp without a test for null, so Start may be called only where
  // this function returned an empty text.
  if (::getpwnam("lp") == nullptr) return "no user lp for the backends";
  return "";
}

CupsServer::~CupsServer() {
  // The server has to end first, or it could go on writing into the tree while it is removed. With
  // an error_code remove_all reports a failure there instead of throwing from a destructor.
  Stop();
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

::testing::AssertionResult CupsServer::Start(const std::string& preload) {
  // mkdtemp replaces the six X in place, which needs a writable array.
  char dir[] = "/tmp/astavoltrix-cupsd-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return ::testing::AssertionFailure() << "mkdtemp failed";
  // From here on the destructor removes the tree, also when a later step of Start fails.
  dir_ = dir;
  socket_ = dir_ + "/cups.sock";
  if (auto written = WriteFiles(); !written) return written;

  // Everything the child needs is made before the fork: after it, in a
  // process that may have threads, only system calls.
  std::vector<std::string> args = {
      kCupsd, "-f", "-c", dir_ + "/etc/cupsd.conf", "-s", dir_ + "/etc/cups-files.conf"};
  std::vector<char*> arg_pointers;
  for (std::string& a : args) arg_pointers.push_back(a.data());
  arg_pointers.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    // The server gets the library passed as preload or none, never one this process was itself
    // started with.
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env_text.emplace_back(*e);
  }
  if (!preload.empty()) env_text.push_back("LD_PRELOAD=" + preload);
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  const std::string log = dir_ + "/log/cupsd.out";
  const std::string spool = dir_ + "/spool";
  const std::string spool_options = std::string("size=") + kSpoolSize + ",mode=0710";

  pid_ = ::fork();
  if (pid_ < 0) {
    pid_ = -1;
    return ::testing::AssertionFailure() << "cannot start cupsd: " << std::strerror(errno);
  }
  // A new namespace starts with mounts that may still be shared with the old one; making them all
  // private keeps the spool's mount from appearing outside. The child leaves by execve or _exit,
  // so it never runs the test's destructors or writes out copied stream buffers.
  if (pid_ == 0) {
    // Mounts made here are the server's alone and go with it. Where they
    // cannot be made the spool stays a plain directory.
    if (::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
      ::mount("tmpfs", spool.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              spool_options.c_str());
    }
    const int null = ::open("/dev/null", O_RDONLY);
    // The server's own messages go to this file, which WaitUntilListening quotes if the server
    // ends early.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || out < 0 || ::dup2(null, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
      ::_exit(127);
    }
    ::execve(kCupsd, arg_pointers.data(), env.data());
    ::_exit(127);
  }
  auto listening = WaitUntilListening();
  if (!listening) return listening;
  // Listening, the server runs in the namespace the child made.
  struct statfs found {};
  // The filler's parent directory, reached through the server's root, is the spool as the server
  // sees it. The plain path would show this process's mounts, where the small file system does not
  // appear.
  const std::string seen = fs::path(SpoolFiller()).parent_path().string();
  if (::statfs(seen.c_str(), &found) == 0 && found.f_type == kTmpfsMagic) {
    why_spool_not_small_.clear();
  } else {
    // Start still succeeds, as ordinary printing works with a plain directory; FillSpool is what
    // refuses, with this text.
    why_spool_not_small_ = "the print server's spool cannot have a file system of its own here";
  }
  return listening;
}

::testing::AssertionResult CupsServer::WriteFiles() {
  std::error_code error;
  for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp", "printed"}) {
    fs::create_directories(dir_ + "/" + sub, error);
    if (error) return ::testing::AssertionFailure() << "mkdir " << sub << ": " << error.message();
  }
  // The backends run as lp: they must reach the directory, write their
  // documents and use the temporary directory.
  const passwd* lp = ::getpwnam("lp");
  // mkdtemp creates the directory with mode 0700, which would shut lp out. The sticky bit in 01777
  // lets everyone create files in tmp but not remove those of others.
  if (::chmod(dir_.c_str(), 0755) != 0 || ::chmod((dir_ + "/tmp").c_str(), 01777) != 0 ||
      ::chown((dir_ + "/printed").c_str(), lp->pw_uid, lp->pw_gid) != 0) {
    return ::testing::AssertionFailure() << "cannot set up " << dir_;
  }
  // The server's programs: the system's, and the capture backend beside its
  // own backends, owned by root and not writable by others, as cupsd demands.
  fs::copy(kSystemServerBin, dir_ + "/bin", fs::copy_options::recursive, error);
  if (error)
    return ::testing::AssertionFailure() << "copy " << kSystemServerBin << ": " << error.message();
  // Job 7 on a queue named plain has the device capture:/plain and becomes plain-000007, with its
  // title and format in plain-000007.job. That .job file is written first and the document is
  // renamed from .part last, so a document under its final name is whole and already has its
  // description.
  const std::string printed = dir_ + "/printed";
  // Without arguments a backend lists the devices it finds; with them it
  // prints one job: job id, user, title, copies, options and the document
  // (or standard input). The document appears under its final name whole.
  const std::string backend =
      "#!/bin/sh\n"
      "# Writes each job's document to " +
      printed +
      "/QUEUE-JOBID, its title and\n"
      "# document format to QUEUE-JOBID.job.\n"
      "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
      "queue=${DEVICE_URI#capture:/}\n"
      "out=" +
      printed +
      "/$queue-$(printf %06d \"$1\")\n"
      "printf '%s\\n%s\\n' \"$3\" \"$CONTENT_TYPE\" > \"$out.job\"\n"
      "cat ${6:+\"$6\"} > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
  if (!WriteFile(dir_ + "/bin/backend/capture", backend, 0755)) {
    return ::testing::AssertionFailure() << "cannot write the capture backend";
  }
  // The Unix socket is the one address listened on, so no network port is opened. The policy asks
  // for no login, so that lpadmin and the other clients run without a password prompt.
  const std::string cupsd_conf =
      "Listen " + socket_ +
      "\n"
      "LogLevel warn\n"
      "Browsing No\n"
      "WebInterface No\n"
      "DefaultAuthType None\n"
      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
      "<Policy default>\n"
      "  JobPrivateAccess all\n  JobPrivateValues none\n"
      "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
      "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
      "</Policy>\n";
  // Spool, cache, state, temporary files and logs all go into the private tree, because cupsd's
  // defaults for them are the system's directories, where an installed server may be at work.
  const std::string files_conf =
      "User lp\nGroup lp\nSystemGroup root\n"
      "ServerRoot " +
      dir_ +
      "/etc\n"
      "ServerBin " +
      dir_ +
      "/bin\n"
      "RequestRoot " +
      dir_ +
      "/spool\n"
      "CacheDir " +
      dir_ +
      "/cache\n"
      "StateDir " +
      dir_ +
      "/state\n"
      "TempDir " +
      dir_ +
      "/tmp\n"
      "AccessLog " +
      dir_ +
      "/log/access_log\n"
      "ErrorLog " +
      dir_ +
      "/log/error_log\n"
      "PageLog " +
      dir_ + "/log/page_log\n";
  if (!WriteFile(dir_ + "/etc/cupsd.conf", cupsd_conf, 0644) ||
      !WriteFile(dir_ + "/etc/cups-files.conf", files_conf, 0644)) {
    return ::testing::AssertionFailure() << "cannot write the configuration";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CupsServer::WaitUntilListening() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing null as well. With the directory made by Start it has 39
  // characters, against the 108 bytes of sun_path on Linux.
  if (socket_.size() >= sizeof address.sun_path) {
    return ::testing::AssertionFailure() << "socket path too long: " << socket_;
  }
  std::memcpy(address.sun_path, socket_.c_str(), socket_.size() + 1);
  const auto deadline = Clock::now() + kStartTimeout;
  for (;;) {
    // The socket file alone would not prove that the server is ready, but a connection does. Each
    // try takes a new socket, as the state of one whose connect failed is unspecified.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool listening =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (listening) return ::testing::AssertionSuccess();
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has collected the child, so its number may be given to another process; clearing
      // it keeps Stop from signalling that one.
      pid_ = -1;
      return ::testing::AssertionFailure()
             << "cupsd ended at once:\n"
             << ReadFile(dir_ + "/log/cupsd.out") << ReadFile(dir_ + "/log/error_log");
    }
    // pid_ is kept here, so that Stop still ends a server that runs but does not answer.
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "cupsd does not listen on " << socket_;
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

void CupsServer::Stop() {
  if (pid_ < 0) return;
  // A stopped process does not act on SIGTERM until it is continued; without this a frozen server
  // would use up the whole stop timeout and then be killed.
  Thaw();
  ::kill(pid_, SIGTERM);
  int status = 0;
  if (!Reap(pid_, &status, Clock::now() + kStopTimeout)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::string CupsServer::SpoolFiller() const {
  // /proc/PID/root shows the file system as that process sees it, its private mounts included.
  // Process 4321 with the directory /tmp/x gives /proc/4321/root/tmp/x/spool/filler. The path is
  // valid only while the server runs.
  return "/proc/" + std::to_string(pid_) + "/root" + dir_ + "/spool/filler";
}

::testing::AssertionResult CupsServer::FillSpool() const {
  // Without a small file system of its own the spool lies on the disk that holds /tmp, and the
  // loop below would fill that instead.
  if (!why_spool_not_small_.empty()) return ::testing::AssertionFailure() << why_spool_not_small_;
  const int fd = ::open(SpoolFiller().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return ::testing::AssertionFailure() << "cannot fill the spool: " << std::strerror(errno);
  }
  static const char kBlock[4096] = {};
  ssize_t written = 0;
  // A 4 MiB spool takes at most 1024 of these blocks. A short write still counts as progress, so
  // the loop goes on until a write fails outright.
  while ((written = ::write(fd, kBlock, sizeof kBlock)) > 0) {
  }
  // Saved at once, because close may change errno.
  const int error = errno;
  ::close(fd);
  if (written < 0 && error != ENOSPC) {
    return ::testing::AssertionFailure() << "filling the spool: " << std::strerror(error);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CupsServer::EmptySpool() const {
  // A filler that is not there is no error, so this may be called without FillSpool before it.
  // Since FillSpool has closed the file, removing it frees its blocks.
  if (::unlink(SpoolFiller().c_str()) != 0 && errno != ENOENT) {
    return ::testing::AssertionFailure() << "cannot empty the spool: " << std::strerror(errno);
  }
  return ::testing::AssertionSuccess();
}

// SIGSTOP cannot be caught or ignored. The listening socket stays open in the kernel, so a client
// can still connect but gets no answer until Thaw.
void CupsServer::Freeze() {
  if (pid_ < 0 || frozen_) return;
  ::kill(pid_, SIGSTOP);
  frozen_ = true;
}

void CupsServer::Thaw() {
  if (pid_ < 0 || !frozen_) return;
  ::kill(pid_, SIGCONT);
  frozen_ = false;
}

::testing::AssertionResult CupsServer::Run(std::vector<std::string> argv) const {
  std::string output;
  // CUPS clients take a CUPS_SERVER value that starts with a slash as the path of a Unix socket.
  if (RunClient(argv, socket_, &output)) return ::testing::AssertionSuccess();
  std::string command;
  for (const std::string& a : argv) command += a + " ";
  return ::testing::AssertionFailure() << command << "failed: " << output;
}

::testing::AssertionResult CupsServer::AddQueue(const std::string& name) const {
  // After -p, lpadmin's -E enables the queue and lets it accept jobs; before -p it would ask for
  // encryption instead. The device carries the queue's name because the backend builds its file
  // names from it.
  return Run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "capture:/" + name});
}

std::string CupsServer::PendingJobs() const {
  std::string output;
  // The failure text is never empty, so WaitForNoPendingJobs does not mistake a failed lpstat for
  // an empty list.
  if (!RunClient({"/usr/bin/lpstat", "-o"}, socket_, &output)) return "(lpstat failed) " + output;
  return output;
}

::testing::AssertionResult CupsServer::WaitForNoPendingJobs(milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string pending = PendingJobs();
    if (pending.empty()) return ::testing::AssertionSuccess();
    // The list is looked at before the clock, so even a timeout of zero gets one full check.
    if (Clock::now() >= deadline) return ::testing::AssertionFailure() << "jobs left: " << pending;
    std::this_thread::sleep_for(milliseconds{100});
  }
}

std::vector<PrintedJob> CupsServer::Jobs(const std::string& queue) const {
  std::vector<fs::path> files;
  std::error_code error;
  // With an error_code a directory that cannot be read yields no entries instead of an exception.
  for (const auto& entry : fs::directory_iterator(dir_ + "/printed", error)) {
    const std::string name = entry.path().filename().string();
    // The empty extension leaves out the .job and .part files. It also means that a queue's name
    // must contain no dot, and that no name may be another one followed by a hyphen and more.
    if (name.starts_with(queue + "-") && entry.path().extension().empty()) {
      files.push_back(entry.path());
    }
  }
  // Job numbers are padded to six digits, so the order of names is the order of jobs: 000009 comes
  // before 000010.
  std::sort(files.begin(), files.end());
  std::vector<PrintedJob> jobs;
  for (const fs::path& file : files) {
    std::istringstream about(ReadFile(file.string() + ".job"));
    PrintedJob job;
    std::getline(about, job.title);
    std::getline(about, job.format);
    job.document = ReadFile(file);
    jobs.push_back(std::move(job));
  }
  return jobs;
}

::testing::AssertionResult CupsServer::WaitForJobs(const std::string& queue, std::size_t count,
                                                   milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::size_t have = Jobs(queue).size();
    // More jobs than asked for pass as well; a caller that needs an exact number has to count what
    // Jobs returns.
    if (have >= count) return ::testing::AssertionSuccess();
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << queue << " printed " << have << " jobs, not " << count
             << "; jobs: " << PendingJobs() << ReadFile(dir_ + "/log/error_log");
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

}  // namespace e2e
