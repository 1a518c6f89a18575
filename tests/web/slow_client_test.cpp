// A client that sends its request a byte at a time, each byte well within
// the wait allowed for one read, is cut off once the whole request has
// taken too long, wherever in the request it dawdles.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/web/web_fixture.h"

namespace {

class SlowClient : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    add_term("cat");
    start();
  }
};

struct Case {
  const char* where;
  const char* sent_at_once;  // the request up to where it dawdles
};

TEST_P(SlowClient, IsCutOffWithinTheWholeRequestsBound) {
  const Case cases[] = {
      {"request line", "GET /api/v1/terms/cat"},
      {"headers", "GET /api/v1/terms/cat HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "},
      {"body", "GET /api/v1/terms/cat HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n"},
  };
  const std::size_t kClients = sizeof cases / sizeof cases[0];
  std::vector<pollfd> clients;
  std::vector<int> sockets;
  for (const Case& c : cases) {
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0) << c.where;
    ASSERT_GT(::send(sock, c.sent_at_once, strlen(c.sent_at_once), MSG_NOSIGNAL), 0) << c.where;
    clients.push_back({sock, POLLIN, 0});
    sockets.push_back(sock);
  }
  // A byte every half second from each, for at most a minute: far longer
  // than a request may take, and each byte far sooner than a read may wait.
  const int kDripMs = 500;
  const int kMostBytes = 120;
  std::vector<bool> closed(kClients, false);
  for (int sent = 0; sent < kMostBytes; ++sent) {
    ::poll(clients.data(), clients.size(), kDripMs);
    std::size_t open = 0;
    for (std::size_t i = 0; i < kClients; ++i) {
      if (!closed[i]) {
        closed[i] = closed_by_server(sockets[i]) || ::send(sockets[i], "a", 1, MSG_NOSIGNAL) != 1;
      }
      // poll passes over a negative descriptor, so only the open ones pace the drip.
      if (closed[i]) clients[i].fd = -1 - sockets[i];
      open += closed[i] ? 0 : 1;
    }
    if (open == 0) break;
  }
  for (std::size_t i = 0; i < kClients; ++i) {
    ::close(sockets[i]);
    EXPECT_TRUE(closed[i]) << cases[i].where << ": still read after a minute of dripping";
  }
  // A request sent at once is still answered.
  httplib::Result reply = http_get(service->port(), "/api/v1/terms/cat");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SlowClient, ::testing::Values("tool"), layout_name);

}  // namespace
