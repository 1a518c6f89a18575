// A child's connection with a short bound on each reply's write: a client
// that sends and never reads loses its connection once a reply has waited
// that long; a client that only idles keeps it. The requests are malformed
// lines, answered without a database.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/listener.h"

namespace {

using std::chrono::milliseconds;

const char kNoCommand[] = "error: error evaluating command\n";
const milliseconds kShortWait(200);

// A connected pair: [0] the client's end, [1] the child's.
struct Pair {
  int fds[2] = {-1, -1};
  Pair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Small buffers, so that a few kilobytes of replies fill them.
    int size = 4096;
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  }
  ~Pair() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
};

TEST(ReplyWaitDeathTest, AClientThatNeverReadsLosesItsConnection) {
  Pair pair;
  // Far more replies than the buffers hold, all asked for at once.
  const std::string requests(20000, '\n');
  ASSERT_EQ(write(pair.fds[0], requests.data(), requests.size()), ssize_t(requests.size()));
  EXPECT_EXIT(
      {
        // Without the bound the child would wait for ever: the alarm ends
        // it with another status.
        alarm(10);
        server::serve_connection(pair.fds[1], kShortWait);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "str_echo: writen error");
}

TEST(ReplyWait, AClientThatOnlyIdlesKeepsItsConnection) {
  Pair pair;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pair.fds[0]);
    server::serve_connection(pair.fds[1], kShortWait);
    _exit(0);
  }
  std::this_thread::sleep_for(kShortWait * 4);
  ASSERT_EQ(write(pair.fds[0], "\n", 1), 1);
  char reply[64] = {};
  ssize_t got = 0;
  while (got < ssize_t(sizeof kNoCommand - 1)) {
    ssize_t n = read(pair.fds[0], reply + got, sizeof reply - 1 - got);
    if (n <= 0) break;
    got += n;
  }
  EXPECT_STREQ(reply, kNoCommand);
  shutdown(pair.fds[0], SHUT_WR);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
