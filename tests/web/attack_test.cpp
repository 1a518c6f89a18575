// Connections that hold the service without asking it anything, and
// requests whose framing two readers could take differently: neither may
// cost a worker, and a refused request ends its connection.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/web/web_fixture.h"

namespace {

class Attacks : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    add_term("cat");
    // Fewer workers than attackers by far.
    service = start_service(db->env(), {"--threads", "2"});
  }

  // How many status lines the reply holds, interim 100s left out.
  static std::size_t replies_in(const std::string& bytes) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find("HTTP/1.1 "); at != std::string::npos;
         at = bytes.find("HTTP/1.1 ", at + 1)) {
      if (bytes.compare(at, 12, "HTTP/1.1 100") != 0) ++count;
    }
    return count;
  }
};

TEST_P(Attacks, IdleAndDrippingConnectionsHoldNoWorker) {
  const int kIdle = 40;
  const int kDripping = 10;
  std::vector<int> attackers;
  for (int i = 0; i < kIdle + kDripping; ++i) {
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0);
    attackers.push_back(sock);
    if (i >= kIdle) {
      const std::string head = "GET /api/v1/terms/cat HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: ";
      ASSERT_GT(::send(sock, head.data(), head.size(), MSG_NOSIGNAL), 0);
    }
  }
  for (int sock : std::vector<int>(attackers.begin() + kIdle, attackers.end())) {
    ::send(sock, "a", 1, MSG_NOSIGNAL);
  }
  // A request sent at once is answered while every attacker still holds
  // its connection: none of them stood in its way.
  httplib::Result reply = http_get(service->port(), "/api/v1/terms/cat");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  int open = 0;
  for (int sock : attackers) open += closed_by_server(sock) ? 0 : 1;
  EXPECT_EQ(open, kIdle + kDripping) << "attackers were closed before the request was answered";

  // And each of them is closed in the end, by the service's limits.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t still_open = attackers.size();
  while (still_open > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    still_open = 0;
    for (int sock : attackers) still_open += closed_by_server(sock) ? 0 : 1;
  }
  for (int sock : attackers) ::close(sock);
  EXPECT_EQ(still_open, 0u);
}

struct FramingCase {
  const char* what;
  std::string bytes;
  const char* status;  // the start of the reply expected first
  bool closes;         // the service closes the connection after that reply
};

TEST_P(Attacks, FramingIsReadOneWayOnly) {
  // Sent after each request: a second one, answered (and the connection
  // closed after it) only where the first ended where it should and left
  // the connection open.
  const std::string smuggled =
      "GET /api/v1/terms/cat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string post = "POST /api/v1/nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string get = "GET /api/v1/terms/cat HTTP/1.1\r\n";
  const FramingCase cases[] = {
      {"two lengths", post + "Content-Length: 5\r\nContent-Length: 60\r\n\r\nhello", "400", true},
      {"a length and a coding",
       post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400", true},
      {"a chunked body", post + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "411", true},
      {"no Host", get + "\r\n", "400", true},
      {"an empty Host", get + "Host:\r\n\r\n", "400", true},
      {"two Hosts", get + "Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n\r\n", "400", true},
      {"userinfo in Host", get + "Host: 127.0.0.1:8420@evil.example\r\n\r\n", "400", true},
      {"a NUL in Host", get + std::string("Host: 127.0.0.1\0\r\n\r\n", 21), "400", true},
      {"a bad parameter", "GET /api/v1/terms?limit=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400",
       true},
      {"a body too long", post + "Content-Length: 65537\r\n\r\n", "413", true},
      {"a GET's body", get + "Host: 127.0.0.1\r\nContent-Length: 5\r\n\r\nGET /", "200", false},
      {"a whole form",
       post + "Content-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: 8192\r\n\r\n" + std::string(8192, 'a'),
       "404", false},
      {"a form too long",
       post + "Content-Type: application/x-www-form-urlencoded\r\n" +
           "Content-Length: 8193\r\n\r\n",
       "413", true},
      {"a whole JSON body",
       post + "Content-Type: application/json\r\n" + "Content-Length: 65536\r\n\r\n" +
           std::string(65536, ' '),
       "404", false},
      {"a body after 100", post + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n{}", "404",
       false},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool closed = false;
    std::string reply = exchange(service->port(), c.bytes + smuggled, 5000, &closed);
    EXPECT_EQ(reply.rfind("HTTP/1.1 " + std::string(c.status), 0) == 0 ||
                  reply.find("\r\n\r\nHTTP/1.1 " + std::string(c.status)) != std::string::npos,
              true)
        << reply.substr(0, 200);
    EXPECT_TRUE(closed);
    EXPECT_EQ(replies_in(reply), c.closes ? 1u : 2u) << reply.substr(0, 400);
  }
  EXPECT_TRUE(service->wait_for_log("POST /api/v1/nothing 400 ", 5000)) << service->log();
}

TEST_P(Attacks, ConnectionsBeyondTheLimitsGet503) {
  // All the connections come from one address, so each bound alone refuses
  // the fourth.
  for (const char* bound : {"--connections-per-address", "--connections"}) {
    SCOPED_TRACE(bound);
    auto limited = start_service(db->env(), {bound, "3"});
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) held.push_back(connect_raw(limited->port()));
    bool closed = false;
    std::string refused = exchange(limited->port(), "", 5000, &closed);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_NE(refused.find("Retry-After: 5\r\n"), std::string::npos) << refused;
    EXPECT_TRUE(closed);
    ::close(held.back());
    held.pop_back();
    // Once the service has seen the close, a connection is served again.
    int status = 503;
    for (int tries = 0; tries < 100 && status == 503; ++tries) {
      httplib::Result served = http_get(limited->port(), "/api/v1/terms/cat");
      ASSERT_TRUE(served);
      status = served->status;
      if (status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
    for (int sock : held) ::close(sock);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Attacks, ::testing::Values("server"), layout_name);

}  // namespace
