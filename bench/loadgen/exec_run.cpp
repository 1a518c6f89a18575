/*
 * Runs a program again and again, one child at a time, and times each run from before its pipe and
 * fork until the child is reaped. run_programs puts the run's number into the words, and run_once
 * forks and collects standard output through a pipe under a deadline. The exit status and, if
 * asked for, the output decide whether the run was an error. Failed runs are timed too, so their
 * samples are part of the summary.
 */
#include "bench/loadgen/exec_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace loadgen {

namespace {

struct RunOutcome {
  bool ok = false;
  std::string out;
  std::string problem;
};

// Works on a copy, so the configured words stay a template for the next run. Index 7 turns "t{i}"
// into "t7".
std::vector<std::string> numbered(const std::vector<std::string>& argv, long index) {
  std::vector<std::string> words = argv;
  for (std::string& word : words) {
    for (std::size_t at; (at = word.find("{i}")) != std::string::npos;)
      word.replace(at, 3, std::to_string(index));
  }
  return words;
}

// Runs in the forked child. The pointers in args borrow the text of words, so words must stay
// unchanged until execvp.
[[noreturn]] void become(const std::vector<std::string>& words, int out_fd) {
  std::vector<char*> args;
  for (const std::string& word : words) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
  dup2(out_fd, STDOUT_FILENO);
  execvp(args[0], args.data());
  // _exit leaves alone the stdio buffers copied from the parent, which exit would flush a second
  // time. The nonzero status makes a program that cannot be started a failed run.
  _exit(127);
}

// Reads the child's output until it closes, or until the deadline.
bool drain(int fd, Clock::time_point deadline, std::string* out) {
  char chunk[4096];
  for (;;) {
    // Taken anew in each pass, so signals and small chunks cannot stretch the deadline. Less than
    // one millisecond left is cut to 0 and counts as expired.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    int n = poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    // Past 1 MiB the output is still read but dropped, because a full pipe would block the child.
    if (out->size() < (1u << 20)) out->append(chunk, static_cast<std::size_t>(got));
  }
}

RunOutcome run_once(const std::vector<std::string>& words, int timeout_s) {
  RunOutcome outcome;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    outcome.problem = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    become(words, pipe_fds[1]);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(pipe_fds[1]);
  if (child < 0) {
    close(pipe_fds[0]);
    outcome.problem = std::string("fork: ") + std::strerror(errno);
    return outcome;
  }
  bool finished = drain(pipe_fds[0], Clock::now() + std::chrono::seconds(timeout_s), &outcome.out);
  close(pipe_fds[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.ok = finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!outcome.ok)
    outcome.problem = finished ? words[0] + " ended with status " + std::to_string(status)
                               : words[0] + " timed out";
  return outcome;
}

}  // namespace

ExecResult run_programs(const ExecConfig& config) {
  ExecResult result;
  std::vector<double> samples;
  Clock::time_point start = Clock::now();
  for (long run = 0; run < config.max_runs; ++run) {
    double elapsed_s = micros_between(start, Clock::now()) / 1e6;
    // min_runs outranks the time limit and max_runs outranks both. With 3 seconds, min_runs 3 and
    // runs of 2 seconds, 4 seconds have passed after two runs, yet the third still starts.
    if (run >= config.min_runs && elapsed_s >= config.seconds) break;
    std::vector<std::string> words = numbered(config.argv, config.first_index + run);
    Clock::time_point began = Clock::now();
    RunOutcome outcome = run_once(words, config.timeout_s);
    samples.push_back(micros_between(began, Clock::now()));
    if (outcome.ok && config.check_output && outcome.out != config.expected)
      outcome.problem = "unexpected output: " + outcome.out.substr(0, 200);
    if (!outcome.problem.empty()) {
      if (result.errors++ == 0) result.first_error = outcome.problem;
    }
  }
  result.wall = summarize(samples);
  return result;
}

}  // namespace loadgen
