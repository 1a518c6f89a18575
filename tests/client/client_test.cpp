// The client program against a stand-in server that records what arrives.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/evaluation.h"
#include "common/sizes.h"
#include "common/stream_io.h"
#include "tests/support/process.h"

namespace {

using testsupport::bin_path;
using testsupport::ProcessResult;
using testsupport::run_program;

// Accepts one connection on 127.0.0.1 and answers every line piece with
// "piece N: LENGTH\n", except quit (as the server's grammar reads it) and
// "bye\n", after which it closes without reply (the second as a server that
// goes away on its own).
class StandInServer {
 public:
  StandInServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "stand-in server cannot listen";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StandInServer() {
    finish();
    close(listener_);
  }
  int port() const { return port_; }
  // Call after the client has ended.
  const std::vector<std::string>& pieces() {
    finish();
    return pieces_;
  }
  bool connected() {
    finish();
    return connected_;
  }
  // True when the client never sent a piece before it had the reply to the last.
  bool lock_step() {
    finish();
    return lock_step_;
  }

 private:
  void finish() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Waits for the connection until finish() is called; a connection already
  // waiting then is still taken.
  void serve() {
    for (;;) {
      bool last_look = stopping_;
      pollfd ready = {listener_, POLLIN, 0};
      if (poll(&ready, 1, last_look ? 0 : 20) > 0) break;
      if (last_look) return;
    }
    int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    connected_ = true;
    std::string piece;
    while (read_piece(connection, &piece)) {
      pieces_.push_back(piece);
      if (names_quit(pieces_.back()) || pieces_.back() == "bye\n") break;
      pollfd more = {connection, POLLIN, 0};
      char byte;
      if (poll(&more, 1, 50) > 0 && recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
        lock_step_ = false;
      }
      std::string reply = "piece " + std::to_string(pieces_.size()) + ": " +
                          std::to_string(pieces_.back().size()) + "\n";
      if (common::writen(connection, reply.data(), static_cast<int>(reply.size())) !=
          static_cast<int>(reply.size()))
        break;
    }
    close(connection);
  }

  static bool names_quit(const std::string& piece) {
    char buffers[common::TOKEN_COUNT][common::TOKEN_SIZE];
    char* const tokens[common::TOKEN_COUNT] = {buffers[0], buffers[1], buffers[2]};
    return common::ev_cmd(piece.c_str(), tokens) == common::CMD_QUIT;
  }

  // Like the server's readline, but keeps NUL bytes: up to LINE_SIZE - 1
  // bytes, up to and including an LF, or what came before the end.
  static bool read_piece(int connection, std::string* piece) {
    piece->clear();
    char byte;
    while (piece->size() < common::LINE_SIZE - 1 && read(connection, &byte, 1) == 1) {
      piece->push_back(byte);
      if (byte == '\n') break;
    }
    return !piece->empty();
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<std::string> pieces_;
  bool connected_ = false;
  bool lock_step_ = true;
};

ProcessResult run_client(const std::vector<std::string>& arguments, const std::string& input,
                         int port) {
  std::vector<std::string> argv = {bin_path("client")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_program(argv, input, {{"ONTOLOGIE_KB_PORT", std::to_string(port)}}, 20000);
}

TEST(Client, RefusesToStartWithoutOneArgumentAndAReadablePort) {
  const struct {
    std::vector<std::string> arguments;
    const char* port;  // null: a free port
    const char* err;
  } cases[] = {
      {{}, nullptr, "usage: client ip_address\n"},
      {{"127.0.0.1", "x"}, nullptr, "usage: client ip_address\n"},
      {{"127.0.0.1"}, "4x", "client: invalid ONTOLOGIE_KB_PORT\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {bin_path("client")};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const std::string port = c.port ? c.port : std::to_string(testsupport::free_tcp_port());
    ProcessResult r = run_program(argv, "insterm cat\n", {{"ONTOLOGIE_KB_PORT", port}});
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << c.err;
  }
}

TEST(Client, ReportsAServerItCannotReach) {
  int nobody = testsupport::free_tcp_port();
  for (const char* address : {"127.0.0.1", "not.an.address", "255.255.255.255"}) {
    ProcessResult r = run_client({address}, "insterm cat\n", nobody);
    EXPECT_EQ(r.status, 1) << address;
    EXPECT_EQ(r.err, "client: can't connect to server\n") << address;
  }
  // An unreadable address is not taken for another: even with a server
  // listening on the port, nothing connects.
  StandInServer server;
  EXPECT_EQ(run_client({"not.an.address"}, "", server.port()).status, 1);
  EXPECT_FALSE(server.connected());
}

TEST(Client, SendsEachPieceInLockStepAndPrintsEachReply) {
  using namespace std::string_literals;
  const char* const closed = "client: the server closed the connection\n";
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> pieces;  // as the server reads them
    std::string out;
    int status;
    std::string err;
  } cases[] = {
      {"no input: connects, sends nothing", "", {}, "", 0, ""},
      {"lines longer than the buffer travel in pieces; a last line without LF is sent",
       "hello\n" + std::string(511, 'x') + "\n" + std::string(510, 'y') + "\n" + "no line feed",
       {"hello\n", std::string(511, 'x'), "\n", std::string(510, 'y') + "\n", "no line feed"},
       "piece 1: 6\npiece 2: 511\npiece 3: 1\npiece 4: 511\npiece 5: 12\n",
       0,
       ""},
      // Cut at a NUL byte, a line would travel without its LF, and client and
      // server would wait for each other for ever.
      {"NUL bytes stay inside their line",
       "insterm \0abc\n\0\nend\0"s,
       {"insterm \0abc\n"s, "\0\n"s, "end\0"s},
       "piece 1: 13\npiece 2: 2\npiece 3: 4\n",
       0,
       ""},
      // After its own quit the client ends at once: the server has closed
      // the connection, so a later line could only be lost.
      {"ends right after quit",
       "first\nquit\nafter\nmore\n",
       {"first\n", "quit\n"},
       "piece 1: 6\n",
       0,
       ""},
      {"ends right after a quoted quit",
       "first\n  'quit' \r\nafter\nmore\n",
       {"first\n", "  'quit' \r\n"},
       "piece 1: 6\n",
       0,
       ""},
      // A server that closes the connection on its own is reported, and
      // nothing more is read or sent: without that, the next write to the
      // closed connection would end the client by SIGPIPE, silently.
      {"reports a server that closed the connection",
       "first\nbye\nlost\nlost\nlost\n",
       {"first\n", "bye\n"},
       "piece 1: 6\n",
       1,
       closed},
  };
  for (const auto& c : cases) {
    StandInServer server;
    ProcessResult r = run_client({"127.0.0.1"}, c.input, server.port());
    EXPECT_FALSE(r.timed_out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_TRUE(server.connected()) << c.name;
    EXPECT_EQ(server.pieces(), c.pieces) << c.name;
    EXPECT_TRUE(server.lock_step()) << c.name;
  }
}

// A quit that is only the tail of an overlong line is no quit for the
// server, so the client does not take the closing for its own.
TEST(Client, TakesOnlyAWholeQuitLineForItsOwn) {
  StandInServer server;
  ProcessResult r = run_client({"127.0.0.1"}, std::string(511, ' ') + "bye\n", server.port());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "client: the server closed the connection\n");
}

// Standard output already closed by its reader: the reply cannot be
// printed, but the write fails instead of killing the client.
TEST(Client, SurvivesAClosedStandardOutput) {
  StandInServer server;
  ProcessResult r = run_program(
      {"/usr/bin/python3", "-c",
       "import os, subprocess, sys\n"
       "r, w = os.pipe()\n"
       "os.close(r)\n"
       "p = subprocess.run([sys.argv[1], '127.0.0.1'], input=b'first\\nsecond\\n', stdout=w)\n"
       "print(p.returncode)\n",
       bin_path("client")},
      "", {{"ONTOLOGIE_KB_PORT", std::to_string(server.port())}}, 20000);
  EXPECT_EQ(r.out, "0\n") << r.err;
  EXPECT_EQ(server.pieces().size(), 2u);
}

TEST(Client, WarnsWhenItsInputCannotBeRead) {
  StandInServer server;
  // A folder as standard input: every read of it fails.
  ProcessResult r = run_program({"/bin/sh", "-c", "exec \"$0\" 127.0.0.1 < /", bin_path("client")},
                                "", {{"ONTOLOGIE_KB_PORT", std::to_string(server.port())}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "str_cli: error reading file\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(server.pieces().empty());
}

}  // namespace
