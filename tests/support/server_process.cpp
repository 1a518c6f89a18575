/*
 * Runs a server as a child process in a process group of its own and gives tests timed access to
 * its state, log and connections. The constructor spawns it with standard error on a pipe, which a
 * LogReader thread empties into a text guarded by a mutex; the log methods read or wait on that
 * text. pid_ and status_ track the listener: status_ stays -1 until waitpid has collected it, and
 * stop() makes pid_ negative. Child processes are found by scanning /proc. LineConnection is the
 * client side and keeps bytes received beyond the current line for the next read.
 */
#include "tests/support/server_process.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/socket_owner.h"

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadline_after(int timeout_ms) {
  return Clock::now() + std::chrono::milliseconds(timeout_ms);
}

// Never negative, because poll would take a negative timeout as no limit at all.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<std::string> environment_with(const EnvOverrides& env) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    if (env.count(entry.substr(0, entry.find('='))) == 0) result.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (value != kUnset) result.push_back(name + "=" + value);
  }
  return result;
}

int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Parent pid and state from /proc/PID/stat; false when it cannot be read.
bool process_parent(pid_t pid, pid_t* parent, char* state) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return false;
  // The name in parentheses may itself hold spaces or parentheses, so parsing starts at the last
  // one. In "42 (a) b) S 7", the state S stands two characters after it and the parent 7 four
  // after it.
  size_t end_of_name = text.rfind(')');
  if (end_of_name == std::string::npos || end_of_name + 4 > text.size()) return false;
  *state = text[end_of_name + 2];
  *parent = static_cast<pid_t>(std::atoi(text.c_str() + end_of_name + 4));
  return true;
}

}  // namespace

int connect_to(const std::string& address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1 ||
      connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Drains the server's standard error on a thread of its own, so that a
// server that logs much never blocks on a full pipe.
struct ServerProcess::LogReader {
  int fd;
  mutable std::mutex mutex;
  mutable std::condition_variable grown;
  std::string text;
  Clock::time_point last_growth = Clock::now();
  bool ended = false;  // every writer has closed standard error
  // Declared last, so that the mutex, the text and the flags are constructed before the thread
  // starts to use them.
  std::thread thread;

  explicit LogReader(int read_end) : fd(read_end), thread([this] { run(); }) {}
  // The join returns only after the thread has seen the pipe end, so whatever holds the write end
  // must be gone first; stop() kills the group before it destroys the reader.
  ~LogReader() {
    if (thread.joinable()) thread.join();
    close(fd);
  }
  void run() {
    char buffer[65536];
    for (;;) {
      // The wait happens without the lock, so log() and the other readers are not held up while
      // the server is silent.
      pollfd ready = {fd, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Read under the lock: whoever holds it and finds the pipe empty
      // knows that the text holds everything written so far.
      std::lock_guard<std::mutex> lock(mutex);
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        ended = true;
        grown.notify_all();
        return;
      }
      text.append(buffer, static_cast<size_t>(n));
      last_growth = Clock::now();
      grown.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    grown.notify_all();
  }
  // Bytes written but not yet read; call with the lock held.
  bool unread() const {
    int pending = 0;
    return ioctl(fd, FIONREAD, &pending) == 0 && pending > 0;
  }
};

ServerProcess::ServerProcess(ServerOptions options)
    : port_(options.port != 0 ? options.port : free_tcp_port()) {
  EnvOverrides env = {{"ONTOLOGIE_KB_PORT", std::to_string(port_)},
                      {"ONTOLOGIE_KB_ADDRESS", options.address}};
  // Caller entries win over the two defaults, but port_ and the readiness probe below keep to the
  // port and address in options.
  for (const auto& [name, value] : options.env) env[name] = value;
  std::vector<std::string> environment = environment_with(env);
  std::vector<char*> env_pointers;
  for (auto& entry : environment) env_pointers.push_back(entry.data());
  env_pointers.push_back(nullptr);
  std::string program = options.program.empty() ? bin_path("server") : options.program;
  std::vector<char*> argv;
  // The launcher words come first, so argv[0] is the launcher when there is one, and the server
  // with its arguments becomes the tail of its command line.
  for (std::string& word : options.launcher) argv.push_back(word.data());
  argv.push_back(program.data());
  for (std::string& word : options.arguments) argv.push_back(word.data());
  argv.push_back(nullptr);

  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid; that is what lets stop() reach the
  // server's children through -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  // The spawnp form searches PATH, so a launcher can be given by its bare name.
  int rc = posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With this copy left open, the reader would never see the end of the log, and its join would
  // hang.
  close(err_pipe[1]);
  if (rc != 0) {
    close(err_pipe[0]);
    throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(rc));
  }
  log_ = std::make_unique<LogReader>(err_pipe[0]);

  if (!options.wait_until_ready) return;
  auto deadline = deadline_after(options.ready_timeout_ms);
  // running() also collects a server that ended early, which stops the probing at once; running
  // out of time ends the loop without an exception.
  while (running() && ms_left(deadline) > 0) {
    int fd = connect_to(options.address, port_);
    if (fd >= 0) {
      close(fd);
      return;
    }
    pause_ms(10);
  }
}

ServerProcess::~ServerProcess() { stop(); }

// Collects the exit status at most once: after waitpid has returned it, the pid may be reused, so
// later calls answer from status_ alone.
bool ServerProcess::running() {
  if (status_ != -1 || pid_ <= 0) return false;
  int status = 0;
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    status_ = decode_status(status);
    return false;
  }
  return done == 0;
}

int ServerProcess::wait_exit(int timeout_ms) {
  auto deadline = deadline_after(timeout_ms);
  while (running() && ms_left(deadline) > 0) pause_ms(5);
  if (status_ != -1 && log_) {
    // The last lines may still be in the pipe; children keep it open, so
    // wait for its end only a little.
    std::unique_lock<std::mutex> lock(log_->mutex);
    log_->grown.wait_until(lock, deadline_after(1000), [&] { return log_->ended; });
  }
  return status_;
}

void ServerProcess::signal(int signal_number) {
  // A listener not yet collected still owns its pid, even as a zombie, so the signal cannot reach
  // an unrelated process.
  if (running()) kill(pid_, signal_number);
}

// The order matters: the kill closes the group's ends of the log pipe, waitpid collects the
// listener unless running() already did, and only then is the reader joined. Afterwards log() is
// empty, and a second call just returns the stored status.
int ServerProcess::stop() {
  if (pid_ > 0) {
    // The group holds the listener and its children, also when the listener
    // has already ended.
    kill(-pid_, SIGKILL);
    if (status_ == -1) {
      int status = 0;
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = decode_status(status);
    }
    pid_ = -pid_;  // remembered as stopped; never signalled again
  }
  log_.reset();
  return status_;
}

std::string ServerProcess::log() const {
  if (!log_) return {};
  std::lock_guard<std::mutex> lock(log_->mutex);
  return log_->text;
}

bool ServerProcess::wait_for_log(const std::string& text, int timeout_ms, size_t offset) const {
  if (!log_) return false;
  std::unique_lock<std::mutex> lock(log_->mutex);
  // The condition is tested before the first wait, so text already logged returns at once. Passing
  // an earlier log().size() as offset matches only what came later.
  return log_->grown.wait_until(lock, deadline_after(timeout_ms), [&] {
    return log_->text.size() > offset && log_->text.find(text, offset) != std::string::npos;
  });
}

std::string ServerProcess::settled_log(int quiet_ms, int timeout_ms) const {
  if (!log_) return {};
  auto deadline = deadline_after(timeout_ms);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(log_->mutex);
      // Time without growth is not enough, since bytes may sit in the pipe while the reader waits
      // for this lock; hence the check for unread ones.
      bool quiet = Clock::now() - log_->last_growth >= std::chrono::milliseconds(quiet_ms) &&
                   !log_->unread();
      if (quiet || ms_left(deadline) == 0) return log_->text;
    }
    pause_ms(10);
  }
}

std::vector<pid_t> ServerProcess::children() const {
  std::vector<pid_t> result;
  if (pid_ <= 0) return result;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return result;
  while (dirent* entry = readdir(proc)) {
    // Names that are not numbers give 0 and are skipped, and a process that vanishes during the
    // scan fails in process_parent.
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    pid_t parent = 0;
    char state = 0;
    if (pid > 0 && process_parent(pid, &parent, &state) && parent == pid_) result.push_back(pid);
  }
  closedir(proc);
  return result;
}

std::vector<pid_t> ServerProcess::zombie_children() const {
  std::vector<pid_t> result;
  for (pid_t child : children()) {
    pid_t parent = 0;
    char state = 0;
    if (process_parent(child, &parent, &state) && state == 'Z') result.push_back(child);
  }
  return result;
}

bool ServerProcess::wait_children_gone(int timeout_ms) const {
  auto deadline = deadline_after(timeout_ms);
  // The scan comes before the deadline check, so even a timeout of 0 looks once.
  while (!children().empty()) {
    if (ms_left(deadline) == 0) return false;
    pause_ms(20);
  }
  return true;
}

pid_t ServerProcess::child_serving(const LineConnection& connection) const {
  return peer_socket_holder(connection.descriptor(), children());
}

LineConnection::LineConnection(int port, const std::string& address) {
  fd_ = connect_to(address, port);
  if (fd_ < 0) {
    throw std::runtime_error("cannot connect to " + address + ":" + std::to_string(port));
  }
}

LineConnection::~LineConnection() {
  if (fd_ >= 0) close(fd_);
}

bool LineConnection::send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the test.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// If "a\nb\nc" arrives at once, the calls return "a\n", then "b\n" without touching the socket,
// then "c" after the timeout or the end of the stream.
std::string LineConnection::read_line(int timeout_ms) {
  auto deadline = deadline_after(timeout_ms);
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
      return line;
    }
    pollfd ready = {fd_, POLLIN, 0};
    int left = ms_left(deadline);
    if (left == 0 || poll(&ready, 1, left) <= 0) break;
    char buffer[4096];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    pending_.append(buffer, static_cast<size_t>(n));
  }
  std::string partial;
  // The partial line is handed over and forgotten, so its remainder, if it comes later, starts a
  // line of its own.
  partial.swap(pending_);
  return partial;
}

std::string LineConnection::request(const std::string& line, int timeout_ms) {
  if (!send(line + "\n")) return {};
  return read_line(timeout_ms);
}

bool LineConnection::closed_by_peer(int timeout_ms, std::string* extra) {
  auto deadline = deadline_after(timeout_ms);
  std::string received;
  // Bytes left over from read_line count as further bytes too, so an unread reply makes the result
  // false even when the peer has closed.
  received.swap(pending_);
  bool closed = false;
  for (;;) {
    pollfd ready = {fd_, POLLIN, 0};
    int left = ms_left(deadline);
    if (left == 0 || poll(&ready, 1, left) <= 0) break;
    char buffer[4096];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      received.append(buffer, static_cast<size_t>(n));
      continue;
    }
    // A reset counts as closing, just like an orderly end; errno is consulted only when recv has
    // failed.
    closed = n == 0 || errno == ECONNRESET;
    break;
  }
  if (extra != nullptr) *extra = received;
  return closed && received.empty();
}

// Reading stays possible, so replies still on their way can be collected.
void LineConnection::shutdown_write() { ::shutdown(fd_, SHUT_WR); }

void LineConnection::reset() {
  linger option = {1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
  close(fd_);
  // Keeps the destructor from closing a descriptor number that may by then belong to something
  // else.
  fd_ = -1;
}

}  // namespace testsupport
