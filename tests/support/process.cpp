/*
 * Runs a program as a child with its standard streams on pipes, and returns its output, status and
 * peak memory. run_program spawns the child, pump moves the bytes until both outputs end or the
 * deadline passes, and wait_status then collects the child, killed or not, so no zombie stays
 * behind. A separate helper finds a free loopback port by trying to bind random ones.
 */
#include "tests/support/process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

extern char** environ;

namespace testsupport {

// Compared by content, not by address; the leading control byte keeps it apart from ordinary
// values.
const char* const kUnset = "\x01unset";

std::string bin_path(const std::string& name) {
  return std::string(ONTOLOGIE_BIN_DIR) + "/" + name;
}

namespace {

// Inherited entries that env names are dropped first, so an override replaces the old value
// instead of standing beside it. With A=0 inherited, {"A", "1"} leaves only A=1, and kUnset leaves
// no A.
std::vector<std::string> child_environment(const EnvOverrides& env) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    if (env.count(name) == 0) result.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (value != kUnset) result.push_back(name + "=" + value);
  }
  return result;
}

// The result points into texts, which must outlive it and stay unchanged. The closing null marks
// the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps the parent's pipe ends out of the child. If the child held the writing
    // end of its own input, it would never read the end of it.
    if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  // The -1 makes a second close harmless.
  void close_end(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
};

// Moves bytes between the child's pipes until both outputs end or time runs out.
bool pump(Pipe& in, Pipe& out, Pipe& err, const std::string& input, ProcessResult& result,
          int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  size_t written = 0;
  // With nothing to send, the child must still see the end of its input.
  if (input.empty()) in.close_end(1);
  while (out.fd[0] >= 0 || err.fd[0] >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    // poll skips negative descriptors, so closed pipes can keep their place in the array.
    pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      // A hang-up without data also comes here: read returns 0 and the end is closed, which is
      // what finally ends the loop.
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        (i == 0 ? out : err).close_end(0);
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      ssize_t n = write(in.fd[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // A failed write, as when the child has closed its input, stops the feeding but not the
      // reading of its output.
      if (n < 0 || written == input.size()) in.close_end(1);
    }
  }
  return true;
}

// wait4 also reports the resources of this one child, hence the peak memory. A child ended by
// SIGKILL (9) gives 128 + 9 = 137.
int wait_status(pid_t pid, long* peak_rss_kb) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  *peak_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProcessResult run_program(const std::vector<std::string>& argv, const std::string& input,
                          const EnvOverrides& env, int timeout_ms) {
  // A child that closes its input early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry the close-on-exec flag, so 0, 1 and 2 stay open in the
  // program.
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

  std::vector<std::string> args(argv), environment = child_environment(env);
  auto arg_pointers = pointers(args), env_pointers = pointers(environment);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                       env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself.
  if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
  // The parent gives up the child's ends before pumping: while it held a writing end, the outputs
  // would never reach their end.
  in.close_end(0);
  out.close_end(1);
  err.close_end(1);

  ProcessResult result;
  if (!pump(in, out, err, input, result, timeout_ms)) {
    result.timed_out = true;
    kill(pid, SIGKILL);
  }
  result.status = wait_status(pid, &result.peak_rss_kb);
  return result;
}

namespace {

// Any failure to bind counts as taken. The socket never listens and is closed at once, which
// leaves the port to the caller.
bool can_bind(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return free;
}

}  // namespace

// Ports come from below the kernel's ephemeral range (32768 and up), so an
// outgoing connection cannot take the port between this check and its use.
std::string clean_output(const ProcessResult& result, const std::vector<std::string>& args) {
  std::string shown;
  // Brackets make empty arguments and blanks visible in a failure message.
  for (const std::string& arg : args) shown += "[" + arg + "]";
  EXPECT_FALSE(result.timed_out) << shown;
  EXPECT_EQ(result.status, 0) << shown;
  EXPECT_EQ(result.err, "") << shown;
  return result.out;
}

int free_tcp_port() {
  // Seeded once per process, so later calls continue the same sequence.
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> ports(10000, 32000);
  for (int attempt = 0; attempt < 200; ++attempt) {
    int port = ports(random);
    if (can_bind(port)) return port;
  }
  throw std::runtime_error("cannot find a free port");
}

}  // namespace testsupport
