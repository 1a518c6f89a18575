// Fuzzes the server's connection loop, str_echo, on a socket pair: the
// input is everything a client sends before it closes its side.
//
// The database is unreachable (a local port that refuses connections), so
// every request is answered without one. The loop must answer each piece
// of at most 511 bytes that readline takes (up to the first quit, which gets
// none) with exactly one line: text ending in LF, at most 511 bytes, no NUL.
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "common/database.h"
#include "common/evaluation.h"
#include "common/loops.h"
#include "common/sizes.h"
#include "tests/fuzz/fuzz_check.h"

namespace common {

namespace {

constexpr std::size_t kMostStream = 16 * 1024;

// A port on 127.0.0.1 that is bound and never listened on, held for the
// whole run, so that every connection to it is refused at once.
void point_database_at_refusing_port() {
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  FUZZ_CHECK(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  common::use_db_settings(
      {"127.0.0.1", ntohs(address.sin_port), nullptr, "fuzz", nullptr, "ontologie"});
}

// How many replies the stream should get: one per piece that readline
// takes, up to the first whole line that is quit.
std::size_t expected_replies(const std::string& stream) {
  std::size_t replies = 0;
  bool inside_long_line = false;
  for (std::size_t position = 0; position < stream.size();) {
    std::size_t length = 0;
    while (length < LINE_SIZE - 1 && position + length < stream.size()) {
      if (stream[position + length++] == '\n') break;
    }
    std::string piece = stream.substr(position, length);
    // No piece of a line longer than the buffer is evaluated, quit included.
    bool cut = length == LINE_SIZE - 1 && piece.back() != '\n';
    // Nor is one with more than white space after a NUL byte.
    std::size_t nul = piece.find('\0');
    bool hidden = nul != std::string::npos &&
                  piece.find_first_not_of(" \t\n\v\f\r", nul + 1) != std::string::npos;
    char buffers[TOKEN_COUNT][TOKEN_SIZE];
    char* tokens[TOKEN_COUNT] = {buffers[0], buffers[1], buffers[2]};
    if (!cut && !inside_long_line && !hidden && ev_cmd(piece.c_str(), tokens) == CMD_QUIT) break;
    inside_long_line = cut;
    ++replies;
    position += length;
  }
  return replies;
}

std::string read_to_end(int descriptor) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(descriptor, chunk, sizeof chunk);
    if (n <= 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

void check_replies(const std::string& replies, std::size_t expected) {
  FUZZ_CHECK(replies.find('\0') == std::string::npos, "no NUL byte reaches the client");
  std::size_t lines = 0;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    if (replies[i] != '\n') continue;
    FUZZ_CHECK(i + 1 - line_start <= LINE_SIZE - 1, "a reply is at most 511 bytes");
    ++lines;
    line_start = i + 1;
  }
  FUZZ_CHECK(line_start == replies.size(), "every reply ends with LF");
  FUZZ_CHECK(lines == expected, "each request piece gets exactly one reply");
}

// libFuzzer checks for hanging inputs on a timer signal. The loop does not
// retry a read that a signal interrupts (the server has no handlers, so that
// never happens there), so the signal is taken by a thread that only sleeps,
// and blocked in every thread that the target runs.
void move_timer_signal_to_a_sleeping_thread() {
  std::thread([] {
    for (;;) pause();
  }).detach();
  sigset_t timer;
  sigemptyset(&timer);
  sigaddset(&timer, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &timer, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  point_database_at_refusing_port();
  move_timer_signal_to_a_sleeping_thread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMostStream) return 0;
  std::string stream(reinterpret_cast<const char*>(data), size);

  int ends[2];
  FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "socketpair");
  std::string replies;
  std::thread client([&] {
    std::thread reader([&] { replies = read_to_end(ends[1]); });
    // After quit the loop stops reading, so the rest may not be taken.
    (void)send(ends[1], stream.data(), stream.size(), MSG_NOSIGNAL);
    shutdown(ends[1], SHUT_WR);
    reader.join();
  });
  str_echo(ends[0]);
  close(ends[0]);  // the child's end: the reader sees the end of the replies
  client.join();
  close(ends[1]);

  check_replies(replies, expected_replies(stream));
  return 0;
}

}  // namespace common
