// Database work that would outlive its request: regular expressions that
// take the matcher's time on every term, searches and exports whose
// clients leave, exports by the dozen. Each is bounded, stopped when its
// client goes, and never started for a client already gone.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/web/web_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Terms that a catastrophic pattern such as (a+)+$ fails on only after
// trying every way of splitting their run of a's: enough of them for a
// search through all to take longer than a search may, and a few of c's
// for one that runs out of steps on each but finishes in time.
const int kCostlyTerms = 40000;
const int kFewCostlyTerms = 20;

class AbandonedWork : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    add_term("aaa");  // which the patterns below match
    add_term("ccc");
    db->exec("INSERT INTO termy (Term) SELECT CONCAT(REPEAT('a', 40), 'b', seq) FROM seq_1_to_" +
             std::to_string(kCostlyTerms));
    db->exec("INSERT INTO termy (Term) SELECT CONCAT(REPEAT('c', 40), 'd', seq) FROM seq_1_to_" +
             std::to_string(kFewCostlyTerms));
  }

  // How many of the service's statements on the test's database run now
  // and hold text, and which of markers they hold.
  std::size_t running(const std::string& text, const std::vector<std::string>& markers,
                      std::set<std::string>* seen = nullptr) {
    testsupport::Rows rows = db->query(
        "SELECT INFO FROM information_schema.PROCESSLIST WHERE DB = '" + db->name() +
        "' AND COMMAND = 'Query' AND INFO LIKE '%" + text + "%' AND ID <> CONNECTION_ID()");
    for (const auto& row : rows) {
      for (const std::string& marker : markers) {
        if (seen != nullptr && row[0].find(marker) != std::string::npos) seen->insert(marker);
      }
    }
    return rows.size();
  }

  // How often text occurs in the service's log.
  std::size_t logged(const std::string& text) {
    std::string log = service->log();
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_P(AbandonedWork, ARegexPastItsBoundIsRefusedNotAnswered) {
  start();
  const struct {
    const char* pattern;  // percent-encoded
    const char* says;
  } cases[] = {
      // A match that runs out of steps, which the database reports only
      // as a warning and a non-match: a list could lack a term that matches.
      {"(c%2B)%2B%24", "needs more work to match a term than a search may spend"},
      // Bounded steps on every term still add up past the search's bound.
      {"(a%2B)%2B%24", "takes longer to match than a search may"},
      {"(*LIMIT_MATCH%3D100000000)a", "may not set its own limits of work"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    httplib::Result reply =
        http_get(service->port(), std::string("/api/v1/search?mode=regex&q=") + c.pattern);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_NE(reply->body.find(c.says), std::string::npos) << reply->body;
  }
  // A pattern within its bounds is answered.
  EXPECT_EQ(get_json("/api/v1/search?mode=regex&q=%5Eaa%2B%24")["terms"],
            nlohmann::json::array({"aaa"}));
}

TEST_P(AbandonedWork, SearchesStopWhenTheirClientsLeaveAndQueuedOnesNeverStart) {
  const int kWorkers = 2;
  const int kSearches = 6;
  service = start_service(db->env(), {"--threads", std::to_string(kWorkers)});
  std::vector<std::string> markers;
  std::vector<int> clients;
  for (int i = 0; i < kSearches; ++i) {
    markers.push_back("abandoned" + std::to_string(i));
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0);
    std::string request = "GET /api/v1/search?mode=regex&q=(a%2B)%2B%24%7C" + markers.back() +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_GT(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), 0);
    clients.push_back(sock);
  }
  // Each search would take seconds; its client leaves before.
  std::set<std::string> seen;
  auto leave_at = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < leave_at) running("REGEXP", markers, &seen);
  for (int sock : clients) ::close(sock);
  // Every search ends as left by its client, the running ones stopped in
  // the database and the queued ones never sent to it.
  auto until = Clock::now() + std::chrono::seconds(30);
  while (logged(" 499 ") < static_cast<std::size_t>(kSearches) && Clock::now() < until) {
    running("REGEXP", markers, &seen);
  }
  EXPECT_EQ(logged(" 499 "), static_cast<std::size_t>(kSearches)) << service->log();
  // A statement that the database was told to stop may show a moment
  // longer; one left to run would show for seconds.
  auto stopped_by = Clock::now() + std::chrono::milliseconds(500);
  while (running("REGEXP", markers, &seen) > 0 && Clock::now() < stopped_by) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(running("REGEXP", markers), 0u);
  EXPECT_LE(seen.size(), static_cast<std::size_t>(kWorkers))
      << "searches of clients that had left were sent to the database";
}

// Searches that read every term hold no more than their share of the
// workers: beyond eight at once, the rest are refused at once.
TEST_P(AbandonedWork, SearchesThroughEveryTermBeyondABoundGet503) {
  const int kSearches = 11;
  service = start_service(db->env(), {"--threads", "16"});
  std::vector<int> clients;
  for (int i = 0; i < kSearches; ++i) {
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0);
    std::string request = "GET /api/v1/search?mode=regex&q=(a%2B)%2B%24%7Cbound" +
                          std::to_string(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_GT(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), 0);
    clients.push_back(sock);
  }
  // The refusals come at once; the searches take seconds.
  auto until = Clock::now() + std::chrono::seconds(30);
  while (logged(" 503 ") < 3 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(logged(" 503 "), 3u) << service->log();
  // The searches that have their places reach the database in their time.
  while (running("REGEXP", {}) < 8 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(running("REGEXP", {}), 8u);
  for (int sock : clients) ::close(sock);
  while (logged(" 499 ") < 8 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AbandonedWork, ::testing::Values("server"), layout_name);

// Enough terms that their export fills the sockets' buffers, so that an
// export whose client does not read stays under way.
const int kExportedTerms = 200000;

class ManyExports : public AbandonedWork {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    create_tables();
    db->exec("INSERT INTO termy (Term) SELECT CONCAT('exported', seq) FROM seq_1_to_" +
             std::to_string(kExportedTerms));
  }
};

TEST_P(ManyExports, BeyondABoundGet503AndStopWhenTheirClientsLeave) {
  const int kExports = 10;
  service = start_service(db->env(), {"--threads", "12"});
  std::vector<int> clients;
  for (int i = 0; i < kExports; ++i) {
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0);
    std::string request = "GET /api/v1/export?format=ntriples HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_GT(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), 0);
    clients.push_back(sock);
  }
  // Each reply's head, read and no more.
  int streaming = 0;
  int refused = 0;
  for (int sock : clients) {
    std::string head;
    char c = 0;
    while (head.find("\r\n\r\n") == std::string::npos && ::recv(sock, &c, 1, 0) == 1) head += c;
    if (head.rfind("HTTP/1.1 200 ", 0) == 0) ++streaming;
    if (head.rfind("HTTP/1.1 503 ", 0) == 0) {
      ++refused;
      EXPECT_NE(head.find("Retry-After: 5\r\n"), std::string::npos) << head;
    }
  }
  EXPECT_EQ(streaming, 4);
  EXPECT_EQ(refused, kExports - 4);
  for (int sock : clients) ::close(sock);
  auto until = Clock::now() + std::chrono::seconds(30);
  while (logged("export ended early") < static_cast<std::size_t>(streaming) &&
         Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(logged("export ended early"), static_cast<std::size_t>(streaming)) << service->log();
  EXPECT_EQ(running("UNION ALL", {}), 0u);
}

// The scheme's description reads every term, as an export does, and takes
// an export's place: refused with Retry-After while every place is taken,
// whose page is not; served again once a place is free.
TEST_P(ManyExports, TheSchemesDescriptionTakesAnExportsPlace) {
  service = start_service(db->env(), {"--threads", "8"});
  std::vector<int> clients;
  for (int i = 0; i < 4; ++i) {
    int sock = connect_raw(service->port());
    ASSERT_GE(sock, 0);
    std::string request = "GET /api/v1/export?format=ntriples HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_GT(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), 0);
    std::string head;
    char c = 0;
    while (head.find("\r\n\r\n") == std::string::npos && ::recv(sock, &c, 1, 0) == 1) head += c;
    ASSERT_EQ(head.rfind("HTTP/1.1 200 ", 0), 0u) << head;
    clients.push_back(sock);
  }
  httplib::Result refused = http_get(service->port(), "/term?format=turtle");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503) << refused->body;
  EXPECT_EQ(refused->get_header_value("Retry-After"), "5");
  httplib::Result page = http_get(service->port(), "/term", {{"Accept", "text/html"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  for (int sock : clients) ::close(sock);
  int status = 503;
  std::string body;
  auto until = Clock::now() + std::chrono::seconds(30);
  while (status == 503 && Clock::now() < until) {
    httplib::Result served = http_get(service->port(), "/term?format=ntriples");
    status = served ? served->status : -1;
    if (served) body = served->body;
    if (status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find("hasTopConcept> <"), std::string::npos);
}

// A client that reads slowly but steadily, never so slowly that a write
// waits long, still cannot keep an export going past the reply's bound.
TEST_P(ManyExports, ASlowReaderIsCutOffAtTheRepliesBound) {
  service = start_service(db->env(), {"--reply-seconds", "2"});
  int sock = connect_raw(service->port());
  ASSERT_GE(sock, 0);
  std::string request = "GET /api/v1/export?format=ntriples HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_GT(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), 0);
  // A MiB a second, fast enough that every write goes on, for 15 s at
  // most: the export alone takes far longer at that pace.
  bool closed = false;
  std::size_t received = 0;
  std::vector<char> block(256 * 1024);
  for (int step = 0; step < 60 && !closed; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ssize_t got = ::recv(sock, block.data(), block.size(), MSG_DONTWAIT);
    if (got > 0) received += static_cast<std::size_t>(got);
    closed = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  ::close(sock);
  EXPECT_TRUE(closed) << received << " bytes read";
  EXPECT_TRUE(service->wait_for_log("export ended early", 5000)) << service->log();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ManyExports, ::testing::Values("server"), layout_name);

}  // namespace
