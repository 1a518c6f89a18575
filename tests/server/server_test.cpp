// The server process and the line protocol's framing, with the database out
// of reach: everything here is answered before or without a database.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::LineConnection;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

const char kNoCommand[] = "error: error evaluating command\n";

// A server whose database settings point at a port where nothing listens.
ServerOptions unreachable_database() {
  ServerOptions options;
  options.env = {{"ONTOLOGIE_DB_HOST", "127.0.0.1"},
                 {"ONTOLOGIE_DB_PORT", std::to_string(testsupport::free_tcp_port())},
                 {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset}};
  return options;
}

class Server : public testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(unreachable_database());
    ASSERT_TRUE(server_->running()) << server_->log();
  }
  std::unique_ptr<ServerProcess> server_;
};

// How many requests the server makes of a byte stream: lines end at LF, and
// a piece of 511 bytes without LF is a request of its own.
int requests_in(const std::string& bytes) {
  int requests = 0, length = 0;
  for (char byte : bytes) {
    ++length;
    if (byte == '\n' || length == 511) {
      ++requests;
      length = 0;
    }
  }
  return requests + (length > 0 ? 1 : 0);
}

TEST_F(Server, FramesRequestsByLineFeedAndByLineSize) {
  struct {
    std::string name, bytes;
    std::vector<std::string> replies;
  } cases[] = {
      {"empty line", "\n", {kNoCommand}},
      {"510 bytes and LF", std::string(510, 'x') + "\n", {kNoCommand}},
      {"511 bytes and LF", std::string(511, 'x') + "\n", {kNoCommand, kNoCommand}},
      {"1100 bytes and LF", std::string(1100, '-') + "\n", {kNoCommand, kNoCommand, kNoCommand}},
      {"two lines in one write", "\nINSTERM a\n", {kNoCommand, kNoCommand}},
      {"NUL bytes", std::string("\0quit\n", 6), {kNoCommand}},
      // Text after a NUL byte, which evaluation would not see, is malformed;
      // white space after it is not text.
      {"NUL with text after it", std::string("insterm ca\0t\n", 13), {kNoCommand}},
      {"quit, NUL and text", std::string("quit\0now\n", 9), {kNoCommand}},
      {"NUL with white space after it",
       std::string("general ca\0 \r\n", 14),
       {"error: no connection to db\n"}},
  };
  for (const auto& c : cases) {
    LineConnection connection(server_->port());
    ASSERT_TRUE(connection.send(c.bytes + "quit\n")) << c.name;
    for (const std::string& reply : c.replies) EXPECT_EQ(connection.read_line(), reply) << c.name;
    std::string extra;
    EXPECT_TRUE(connection.closed_by_peer(5000, &extra)) << c.name << ", extra: " << extra;
  }
}

// Each piece of a line longer than 511 bytes is answered as malformed and
// none runs, even when a piece, or the tail, reads as a command; the next
// line is a request as usual.
TEST_F(Server, NoPieceOfAnOverlongLineRuns) {
  const std::string lines[] = {
      "general dog" + std::string(500, ' ') + "remterm dog\n",
      "insterm cat" + std::string(1000, ' ') + "quit\n",
      std::string(511, ' ') + "insterm cat" + std::string(500, ' ') + "general cat\n",
  };
  for (const std::string& line : lines) {
    LineConnection connection(server_->port());
    size_t offset = server_->log().size();
    ASSERT_TRUE(connection.send(line));
    for (int i = 0; i < requests_in(line); ++i) {
      EXPECT_EQ(connection.read_line(), kNoCommand) << line.size() << " bytes, piece " << i;
    }
    EXPECT_EQ(connection.request("insterm " + std::string(79, 't')),
              "error: term is longer than 78 characters\n");
    EXPECT_TRUE(server_->wait_for_log("cmd: 1\n", 5000, offset));
    EXPECT_EQ(server_->settled_log().substr(offset), "cmd: 1\n") << line.size() << " bytes";
  }
}

TEST_F(Server, QuitEndsTheConnectionWithoutReplyEvenWithCrLf) {
  for (const char* quit : {"quit\n", "quit\r\n", "  'quit'  \n"}) {
    LineConnection connection(server_->port());
    ASSERT_TRUE(connection.send(std::string(quit) + "insterm cat\n"));
    std::string extra;
    EXPECT_TRUE(connection.closed_by_peer(5000, &extra)) << quit << " extra: " << extra;
  }
  std::string log = server_->settled_log();
  EXPECT_EQ(log, "cmd: 6\ncmd: 6\ncmd: 6\n");  // nothing after quit ran
}

TEST_F(Server, BytesBeforeTheEndOfTheStreamAreALastRequest) {
  LineConnection connection(server_->port());
  ASSERT_TRUE(connection.send("no line feed"));
  connection.shutdown_write();
  EXPECT_EQ(connection.read_line(), kNoCommand);
  EXPECT_TRUE(connection.closed_by_peer());
}

TEST_F(Server, EachCommandReportsTheUnreachableDatabase) {
  struct {
    const char* request;
    const char* reply;
    const char* code;
  } cases[] = {
      {"insterm cat", "error: unable to connect to db\n", "1"},
      {"remterm cat", "error: no connection to db \n", "2"},
      {"insrel animal cat", "error: unable to connect to db\n", "3"},
      {"remrel animal cat", "error: could not connect to db\n", "4"},
      {"general cat", "error: no connection to db\n", "5"},
  };
  LineConnection connection(server_->port());
  for (const auto& c : cases) {
    size_t offset = server_->log().size();
    EXPECT_EQ(connection.request(c.request), c.reply) << c.request;
    // The line after the warning is the client library's reason.
    std::regex expected(std::string("cmd: ") + c.code +
                        "\nFailed to connect to database\n[^\n]*127\\.0\\.0\\.1[^\n]*\n"
                        "Unable to connect to db\n");
    EXPECT_TRUE(server_->wait_for_log("Unable to connect to db\n", 5000, offset));
    EXPECT_TRUE(std::regex_match(server_->log().substr(offset), expected))
        << c.request << ": " << server_->log().substr(offset);
  }
}

TEST_F(Server, ALongTermIsRefusedAndTheConnectionGoesOn) {
  LineConnection connection(server_->port());
  EXPECT_EQ(connection.request("insterm " + std::string(79, 't')),
            "error: term is longer than 78 characters\n");
  EXPECT_EQ(connection.request("general " + std::string(400, 't')),
            "error: term is longer than 78 characters\n");
  EXPECT_EQ(connection.request("insterm " + std::string(78, 't')),
            "error: unable to connect to db\n");
}

TEST_F(Server, AnyBytesGetOneReplyPerRequestAndNeverEndTheChild) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(1 + random() % 3000, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    // Some rounds are mostly letters, blanks and quotes, which reach deeper
    // into the grammar than noise does.
    if (round % 2 == 1) {
      for (char& byte : bytes) byte = "ab '\n\r insterm remrel general"[random() % 30];
    }
    LineConnection connection(server_->port());
    ASSERT_TRUE(connection.send(bytes + "\n")) << round;
    int expected = requests_in(bytes + "\n");
    for (int i = 0; i < expected; ++i) {
      std::string reply = connection.read_line();
      ASSERT_FALSE(reply.empty()) << "round " << round << ", request " << i;
      ASSERT_EQ(reply.back(), '\n') << "round " << round << ", request " << i;
      ASSERT_EQ(reply.find('\0'), std::string::npos);
    }
    // Unless a request was quit, the child still answers.
    if (connection.send("\n")) {
      std::string reply = connection.read_line(2000);
      if (!reply.empty()) {
        EXPECT_EQ(reply, kNoCommand) << round;
      }
    }
  }
  EXPECT_TRUE(server_->running());
  EXPECT_EQ(server_->settled_log().find("str_echo"), std::string::npos) << server_->log();
}

TEST_F(Server, ServesSeveralClientsAtOnce) {
  // An idle connection in the middle of its session holds a child, not the server.
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (int i = 0; i < 6; ++i) {
    connections.push_back(std::make_unique<LineConnection>(server_->port()));
  }
  ASSERT_TRUE(connections[0]->send("partial request without end"));
  for (int round = 0; round < 3; ++round) {
    for (size_t i = connections.size(); i-- > 1;) {
      EXPECT_EQ(connections[i]->request("\n"), kNoCommand) << i;
    }
  }
  EXPECT_GE(server_->children().size(), 6u);
  ASSERT_TRUE(connections[0]->send("\n"));
  EXPECT_EQ(connections[0]->read_line(), kNoCommand);
}

// 200 clients connect at the same instant. A handshake that finds the queue
// of connections not yet accepted full is dropped and retried a second or
// more later: that retry is the latency cliff, so the test counts the
// retransmissions of every client's socket rather than timing it (a slow,
// sanitized server on a busy machine can take a second without any retry).
// The benchmarks time the burst.
TEST_F(Server, ABurstOfConnectsIsServedWithoutARetriedHandshake) {
  constexpr int kClients = 200;
  std::mutex mutex;
  std::condition_variable gate;
  bool open = false;
  int at_gate = 0;
  std::vector<double> seconds(kClients, -1);
  std::vector<long> retransmits(kClients, -1);
  std::vector<std::string> replies(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++at_gate;
        gate.notify_all();
        gate.wait(lock, [&] { return open; });
      }
      auto start = std::chrono::steady_clock::now();
      try {
        LineConnection connection(server_->port());
        replies[i] = connection.request("");
        tcp_info info{};
        socklen_t size = sizeof info;
        if (getsockopt(connection.descriptor(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0)
          retransmits[i] = info.tcpi_total_retrans;
      } catch (const std::runtime_error& failure) {
        replies[i] = failure.what();
      }
      seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
  }
  {
    // Open once every thread waits there: on a busy machine some would
    // still be starting after any fixed pause, and the burst would thin out.
    std::unique_lock<std::mutex> lock(mutex);
    gate.wait(lock, [&] { return at_gate == kClients; });
    open = true;
  }
  gate.notify_all();
  for (std::thread& client : clients) client.join();
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(replies[i], kNoCommand) << "client " << i;
    EXPECT_EQ(retransmits[i], 0) << "client " << i << ", served after " << seconds[i] << " s";
  }
}

TEST_F(Server, FinishedChildrenAreCollectedAndTheServerGoesOn) {
  for (int i = 0; i < 10; ++i) {
    LineConnection connection(server_->port());
    if (i % 3 == 0) {
      ASSERT_TRUE(connection.send("quit\n"));
      EXPECT_TRUE(connection.closed_by_peer());
    } else if (i % 3 == 1) {
      ASSERT_TRUE(connection.send("insterm"));
      connection.reset();  // a reset ends the child like the end of the stream
    }
    // Otherwise the connection is closed at once, before any request.
  }
  EXPECT_TRUE(server_->wait_children_gone(30000))
      << server_->children().size() << " children left, " << server_->zombie_children().size()
      << " of them zombies";
  EXPECT_TRUE(server_->running());
  LineConnection after(server_->port());
  EXPECT_EQ(after.request("\n"), kNoCommand);
  // Quit is logged; ends of stream and resets are not.
  EXPECT_EQ(server_->settled_log(), "cmd: 6\ncmd: 6\ncmd: 6\ncmd: 6\n");
}

TEST(ServerStart, ASecondServerOnATakenPortEndsAtOnce) {
  ServerProcess first(unreachable_database());
  ASSERT_TRUE(first.running());
  ServerOptions options = unreachable_database();
  options.port = first.port();
  options.wait_until_ready = false;
  ServerProcess second(options);
  EXPECT_EQ(second.wait_exit(5000), 1);
  EXPECT_EQ(second.log(), "server: can't bind local address\n");
  EXPECT_TRUE(first.running());
}

// The session that the server closes leaves its side in TIME_WAIT; a new
// server must still be able to take the port at once.
TEST(ServerStart, ARestartRightAfterAQuitSessionTakesThePortAgain) {
  ServerOptions options = unreachable_database();
  int port = 0;
  {
    ServerProcess first(options);
    ASSERT_TRUE(first.running()) << first.log();
    port = first.port();
    LineConnection connection(port);
    connection.send("quit\n");
    EXPECT_TRUE(connection.closed_by_peer());
  }
  options.port = port;
  ServerProcess second(options);
  EXPECT_TRUE(second.running()) << second.log();
}

TEST(ServerStart, RefusesSettingsItCannotRead) {
  struct {
    const char* name;
    const char* value;
    const char* message;
  } cases[] = {
      {"ONTOLOGIE_KB_PORT", "forty", "server: invalid ONTOLOGIE_KB_PORT\n"},
      {"ONTOLOGIE_KB_ADDRESS", "loopback", "server: invalid ONTOLOGIE_KB_ADDRESS\n"},
      {"ONTOLOGIE_DB_PORT", "-5", "server: invalid ONTOLOGIE_DB_PORT\n"},
  };
  for (const auto& c : cases) {
    ServerOptions options;
    options.env = {{c.name, c.value}};
    options.wait_until_ready = false;
    ServerProcess server(options);
    EXPECT_EQ(server.wait_exit(5000), 1) << c.name;
    EXPECT_EQ(server.log(), c.message);
  }
}

}  // namespace
