// readline, readn and writen over pipes and socket pairs.
#include "common/stream_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "common/sizes.h"

namespace common {

namespace {

// readline peeks at a socket and reads other descriptors a byte at a time,
// so its tests run on both kinds.
enum class Kind { PIPE, SOCKET };

// A pipe or socket pair whose write end is filled up front (both hold far
// more than the tests write).
struct Pipe {
  // -1 marks an end that is not open.
  int fd[2] = {-1, -1};
  explicit Pipe(const std::string& content = "", bool close_writer = true, Kind kind = Kind::PIPE) {
    // Either way the tests read from fd[0] and write to fd[1]: a pipe fixes those roles, while a
    // socket pair works in both directions.
    int made = kind == Kind::PIPE ? pipe(fd) : socketpair(AF_UNIX, SOCK_STREAM, 0, fd);
    if (made != 0) ADD_FAILURE() << "pipe";
    if (!content.empty() &&
        write(fd[1], content.data(), content.size()) != static_cast<ssize_t>(content.size()))
      ADD_FAILURE() << "write";
    if (close_writer) close_writer_end();
  }
  ~Pipe() {
    close(fd[0]);
    close_writer_end();
  }
  // Resetting to -1 makes a second call harmless. The destructor calls this again, and by then the
  // old number could belong to another descriptor.
  void close_writer_end() {
    if (fd[1] >= 0) close(fd[1]);
    fd[1] = -1;
  }
  // Reads until the end of the stream, so the writer must be closed first; with it open, the last
  // read would block.
  std::string rest() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }
};

// A line buffer with guard bytes on both sides, to catch writes outside it.
struct GuardedLine {
  // The 32 extra bytes are two guards of 16. The line takes bytes[16] to bytes[LINE_SIZE + 15],
  // and the second guard starts at bytes[LINE_SIZE + 16].
  char bytes[LINE_SIZE + 32];
  char* line = bytes + 16;
  GuardedLine() { std::memset(bytes, '#', sizeof bytes); }
  bool guards_intact() const {
    for (int i = 0; i < 16; ++i)
      if (bytes[i] != '#' || bytes[LINE_SIZE + 16 + i] != '#') return false;
    return true;
  }
};

class Readline : public testing::TestWithParam<Kind> {};

INSTANTIATE_TEST_SUITE_P(Streams, Readline, testing::Values(Kind::PIPE, Kind::SOCKET),
                         [](const testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::PIPE ? "Pipe" : "Socket";
                         });

TEST_P(Readline, ReadsLineByLineAndKeepsTheRestInTheStream) {
  Pipe pipe("first\nsecond\r\nrest\n", true, GetParam());
  char line[LINE_SIZE];
  ASSERT_GT(readline(pipe.fd[0], line, LINE_SIZE), 0);
  EXPECT_STREQ(line, "first\n");
  ASSERT_GT(readline(pipe.fd[0], line, LINE_SIZE), 0);
  EXPECT_STREQ(line, "second\r\n");
  // Nothing after the LF was taken from the descriptor.
  EXPECT_EQ(pipe.rest(), "rest\n");
}

TEST(ReadlineOnASocket, ALineInPiecesIsCollectedAndTheNextStaysInTheStream) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::thread writer([&] {
    // The pauses make it likely that each piece arrives alone. The last one holds the LF and the
    // next line together, so readline must take one of its six bytes and leave five.
    for (const char* piece : {"ins", "term a", "\nnext\n"}) {
      ASSERT_EQ(write(pair[1], piece, std::strlen(piece)), (ssize_t)std::strlen(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(pair[1]);
  });
  char line[LINE_SIZE];
  ASSERT_GT(readline(pair[0], line, LINE_SIZE), 0);
  EXPECT_STREQ(line, "insterm a\n");
  writer.join();
  // Zeroed so that the five bytes read below end as a C string.
  char rest[16] = {};
  EXPECT_EQ(read(pair[0], rest, sizeof rest), 5);
  EXPECT_STREQ(rest, "next\n");
  close(pair[0]);
}

TEST_P(Readline, BytesBeforeTheEndFormALastLineThenTheEndLeavesTheBufferAlone) {
  Pipe pipe("tail", true, GetParam());
  char line[LINE_SIZE];
  ASSERT_GT(readline(pipe.fd[0], line, LINE_SIZE), 0);
  EXPECT_STREQ(line, "tail");
  // A marker in the buffer shows whether the call at the end of the stream, which returns 0,
  // writes anything.
  std::strcpy(line, "kept");
  EXPECT_EQ(readline(pipe.fd[0], line, LINE_SIZE), 0);
  EXPECT_STREQ(line, "kept");
}

TEST_P(Readline, CutsALongLineIntoPiecesOfSizeMinusOne) {
  // The lengths surround the limit of 511 bytes plus the NUL. With 510 the LF still fits; with 511
  // it becomes a line of its own; 600 splits into 511 and 89 plus the LF.
  struct {
    size_t length;  // bytes before the LF
    std::string first, second;
  } cases[] = {
      {510, std::string(510, 'x') + "\n", ""},
      {511, std::string(511, 'x'), "\n"},
      {600, std::string(511, 'x'), std::string(89, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    Pipe pipe(std::string(c.length, 'x') + "\n", true, GetParam());
    GuardedLine buffer;
    ASSERT_GT(readline(pipe.fd[0], buffer.line, LINE_SIZE), 0) << c.length;
    EXPECT_EQ(std::string(buffer.line), c.first) << c.length;
    EXPECT_TRUE(buffer.guards_intact()) << c.length;
    if (c.second.empty()) {
      EXPECT_EQ(readline(pipe.fd[0], buffer.line, LINE_SIZE), 0) << c.length;
    } else {
      ASSERT_GT(readline(pipe.fd[0], buffer.line, LINE_SIZE), 0) << c.length;
      EXPECT_EQ(std::string(buffer.line), c.second) << c.length;
    }
  }
}

TEST_P(Readline, KeepsNulAndHighBytesAsTheyCame) {
  // The length is given because a string built from the bare literal would stop at the NUL. The
  // sixth byte, z, belongs to the next line.
  Pipe pipe(std::string("a\0b\xff\nz", 6), true, GetParam());
  char line[LINE_SIZE];
  ASSERT_GT(readline(pipe.fd[0], line, LINE_SIZE), 0);
  // Five bytes of the line and the terminating NUL are compared by length, since EXPECT_STREQ
  // would look no further than the a.
  EXPECT_EQ(std::string(line, 6), std::string("a\0b\xff\n\0", 6));
  EXPECT_EQ(pipe.rest(), "z");
}

TEST_P(Readline, TinySizesStayInsideTheBuffer) {
  Pipe pipe("abc\n", true, GetParam());
  char line[2] = {'#', '#'};
  // Size 1 has room for the NUL alone, yet the result is positive, so it can't be taken for the
  // end of the stream. Size 0 is an error. The final rest shows that neither call consumed a byte.
  EXPECT_GT(readline(pipe.fd[0], line, 1), 0);
  EXPECT_EQ(line[0], '\0');
  EXPECT_EQ(line[1], '#');
  EXPECT_LT(readline(pipe.fd[0], line, 0), 0);
  EXPECT_GT(readline(pipe.fd[0], line, 2), 0);
  EXPECT_STREQ(line, "a");
  EXPECT_EQ(pipe.rest(), "bc\n");
}

TEST(Readline, AReadErrorGivesMinusOne) {
  Pipe pipe;
  char line[LINE_SIZE];
  // The descriptor is valid but not open for reading, so read itself fails.
  int write_only = open("/dev/null", O_WRONLY);
  EXPECT_EQ(readline(write_only, line, LINE_SIZE), -1);
  close(write_only);
}

TEST(Readn, CollectsShortReadsUntilCountOrTheEnd) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::thread writer([&] {
    for (const char* piece : {"ab", "cde", "fghij", "kl"}) {
      ASSERT_EQ(write(pair[1], piece, std::strlen(piece)), (ssize_t)std::strlen(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(pair[1]);
  });
  char buffer[16] = {};
  // Three pieces of 2, 3 and 5 bytes make up the 10. The next call finds only kl before the end
  // and returns 2.
  EXPECT_EQ(readn(pair[0], buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "abcdefghij");
  EXPECT_EQ(readn(pair[0], buffer, 10), 2);  // the stream ended early
  EXPECT_EQ(std::string(buffer, 2), "kl");
  writer.join();
  EXPECT_EQ(readn(pair[0], buffer, 0), 0);
  EXPECT_EQ(readn(pair[0], buffer, -3), 0);
  close(pair[0]);
  int write_only = open("/dev/null", O_WRONLY);
  EXPECT_LT(readn(write_only, buffer, 4), 0);
  close(write_only);
}

TEST(Writen, WritesEverythingThroughPartialWrites) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const std::string data(4 * 1024 * 1024, 'w');  // far more than the socket buffers hold
  std::string received;
  // The reader must run at the same time: with nobody draining the socket, writen would block once
  // the buffers were full.
  std::thread reader([&] {
    char buffer[65536];
    ssize_t n;
    while ((n = read(pair[1], buffer, sizeof buffer)) > 0) received.append(buffer, n);
  });
  EXPECT_EQ(writen(pair[0], data.data(), static_cast<int>(data.size())),
            static_cast<int>(data.size()));
  // Closing this end stops the reader's loop, so it must come before the join. The join in turn
  // must come before received is examined.
  close(pair[0]);
  reader.join();
  close(pair[1]);
  EXPECT_EQ(received.size(), data.size());
}

TEST(Writen, ReportsAFailedWriteAndWritesNothingForNoCount) {
  // By default, writing to a pipe without a reader kills the process with SIGPIPE; ignored, the
  // write fails with an error that writen can report.
  signal(SIGPIPE, SIG_IGN);
  Pipe pipe("", false);
  EXPECT_EQ(writen(pipe.fd[1], "x", 0), 0);
  EXPECT_EQ(writen(pipe.fd[1], "x", -1), 0);
  close(pipe.fd[0]);
  // Keeps the destructor from closing a descriptor number that may have been reused.
  pipe.fd[0] = -1;
  EXPECT_LT(writen(pipe.fd[1], "abc", 3), 0);  // nobody reads any more
}

}  // namespace

}  // namespace common
