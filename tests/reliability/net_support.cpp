/*
 * Drives raw connections to the server and measures what they leave behind. An exchange sends on a
 * second thread while the calling thread reads until the peer closes or a deadline passes; both
 * use one descriptor, which is closed only after the sender has been joined. The other helpers
 * count lines and request pieces, read descriptor counts from /proc, and filter a log for signs of
 * a crash.
 */
#include "tests/reliability/net_support.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/server_process.h"

namespace reliability {

namespace {

void send_everything(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test process.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server closed its side, e.g. after quit
    sent += static_cast<std::size_t>(n);
  }
  // Closing only the sending side lets the server see the end of input while its replies can still
  // be read.
  shutdown(fd, SHUT_WR);
}

}  // namespace

std::string send_and_collect(int port, const std::string& bytes, int timeout_ms) {
  int fd = testsupport::connect_to("127.0.0.1", port);
  if (fd < 0) throw std::runtime_error("connect failed");
  std::thread sender(send_everything, fd, std::cref(bytes));
  std::string received;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) break;
    pollfd wait_for{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, which decides whether to
    // stop.
    if (poll(&wait_for, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[65536];
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    received.append(chunk, static_cast<std::size_t>(n));
  }
  // Unblocks a sender still waiting on a server that stopped reading.
  shutdown(fd, SHUT_RDWR);
  // Joining comes before close, so the sender never uses a closed descriptor number, and before
  // the return, as the sender holds bytes by reference.
  sender.join();
  close(fd);
  return received;
}

std::size_t count_lines(const std::string& text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

std::size_t request_pieces(const std::string& stream) {
  std::size_t pieces = 0;
  std::size_t length = 0;
  for (char c : stream) {
    ++length;
    if (c == '\n' || length == 511) {
      ++pieces;
      length = 0;
    }
  }
  // Bytes left after the last cut count as one more piece: 600 bytes without an LF give 511 and
  // 89, so 2.
  return pieces + (length > 0);
}

int open_descriptors(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

int settled_descriptors(pid_t pid, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int count = open_descriptors(pid);
  for (int same = 1; same < 3 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int next = open_descriptors(pid);
    // Any change starts the run again: readings 7, 6, 6, 6 end the loop at the fourth.
    same = next == count ? same + 1 : 1;
    count = next;
  }
  return count;
}

rlim_t raise_descriptor_limit(rlim_t wanted) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur =
        limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= wanted ? wanted : limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back so that the result is the limit in force, even if setrlimit failed.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur;
}

std::string crash_reports(const std::string& log) {
  static const char* const kMarks[] = {
      "Sanitizer",          "runtime error:", "str_echo: readline error",
      "Segmentation fault", "Aborted",        "terminate called"};
  std::istringstream lines(log);
  std::string reports;
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark : kMarks) {
      if (line.find(mark) != std::string::npos) {
        reports += line + "\n";
        // A line holding several marks is reported once.
        break;
      }
    }
  }
  return reports;
}

}  // namespace reliability
