// The web service on the cluster: two `ontologie serve` reading through
// HAProxy's frontend for reads, a node killed and restarted under a load of
// page requests, and the pages once it is back, beside those of a service
// on the writer node itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts/secrets.h"
#include "tests/cluster/test_cluster.h"
#include "tests/support/server_process.h"
#include "tests/web/web_fixture.h"

namespace cluster {
namespace {

const int kTerms = 8;
const int kLoadThreads = 4;
const int kMaxRequestsPerThread = 50000;
const auto kLoadLimit = std::chrono::seconds(180);

std::vector<std::string> page_targets() {
  std::vector<std::string> targets;
  for (int i = 0; i < kTerms; ++i) {
    targets.push_back("/api/v1/terms/page" + std::to_string(i));
    targets.push_back("/term/page" + std::to_string(i));
  }
  return targets;
}

// A reply as the load sees it: its status, or 0 when none came, and the
// body, with "Retry-After" marked on a 503.
struct Reply {
  int status = 0;
  std::string body;
  bool retry_after = false;
};

Reply get(httplib::Client& client, const std::string& target) {
  httplib::Result result = client.Get(target, {{"Host", "127.0.0.1"}});
  if (!result) return {};
  return {result->status, result->body, result->has_header("Retry-After")};
}

std::map<std::string, std::string> pages_of(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30);
  std::map<std::string, std::string> pages;
  for (const auto& target : page_targets()) {
    Reply reply = get(client, target);
    pages[target] = reply.status == 200 ? reply.body : "status " + std::to_string(reply.status);
  }
  return pages;
}

// Whether every service shows the writer's pages within timeout_ms; other
// nodes apply a write a moment after the writer acknowledged it.
bool pages_agree(const std::vector<int>& ports, int writer_port, int timeout_ms) {
  std::map<std::string, std::string> expected = pages_of(writer_port);
  auto agree = [&] {
    // Several rounds per service, so that its connections to every node
    // are asked, not only the one that answered first.
    for (int port : ports)
      for (int round = 0; round < 4; ++round)
        if (pages_of(port) != expected) return false;
    return true;
  };
  return wait_until(agree, Millis(timeout_ms), Millis(100));
}

// Page requests on kLoadThreads threads over every service, each reply
// checked against the writer's page, until stopped or bounded.
class PageLoad {
 public:
  PageLoad(std::vector<int> ports, std::map<std::string, std::string> expected)
      : ports_(std::move(ports)), expected_(std::move(expected)) {
    for (int t = 0; t < kLoadThreads; ++t) threads_.emplace_back([this, t] { run(t); });
  }
  ~PageLoad() { stop(); }

  void stop() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
    threads_.clear();
  }
  // Waits until more replies than now have come (bounded); false if not.
  bool wait_more(int count) {
    const long target = replies_ + count;
    wait_until([&] { return replies_ >= target || done_; }, std::chrono::seconds(60));
    return replies_ >= target;
  }
  long replies() const { return replies_; }
  long unavailable() const { return unavailable_; }
  std::vector<std::string> wrong() {
    std::lock_guard<std::mutex> lock(mutex_);
    return wrong_;
  }

 private:
  void run(int thread) {
    const auto deadline = Clock::now() + kLoadLimit;
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (int port : ports_) {
      clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
      clients.back()->set_connection_timeout(10);
      clients.back()->set_read_timeout(30);
    }
    std::vector<std::string> targets = page_targets();
    for (int i = 0; i < kMaxRequestsPerThread && !stop_ && Clock::now() < deadline; ++i) {
      const std::string& target = targets[(i + thread) % targets.size()];
      Reply reply = get(*clients[(i + thread) % clients.size()], target);
      if (reply.status == 503 && reply.retry_after) {
        ++unavailable_;
      } else if (reply.status != 200 || reply.body != expected_.at(target)) {
        std::lock_guard<std::mutex> lock(mutex_);
        wrong_.push_back(target + ": status " + std::to_string(reply.status) + " " +
                         reply.body.substr(0, 200));
      }
      ++replies_;
    }
    done_ = true;
  }

  std::vector<int> ports_;
  std::map<std::string, std::string> expected_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<long> replies_{0};
  std::atomic<long> unavailable_{0};
  std::mutex mutex_;
  std::vector<std::string> wrong_;
  std::vector<std::thread> threads_;
};

void add(LineConnection& server, const std::string& command, const std::string& reply) {
  ASSERT_EQ(server.request(command), reply) << command;
}

TEST(ClusterWeb, KilledNodeLeavesEveryPageAnsweredAndRejoinedNodeAgreesWithTheWriter) {
  SKIP_WITHOUT_CLUSTER();
  TestCluster cluster;
  ServerProcess server(cluster.server_on(0));
  LineConnection commands(server.port());
  for (int i = 0; i < kTerms; ++i)
    add(commands, "insterm page" + std::to_string(i), "ok: term added\n");
  for (int i = 1; i < kTerms; ++i) {
    add(commands, "insrel page0 page" + std::to_string(i), "ok: relation added\n");
  }

  std::vector<int> ports = cluster.serve(2);
  std::unique_ptr<ServerProcess> writer = start_service(cluster.env(1));
  ASSERT_TRUE(pages_agree(ports, writer->port(), 30000))
      << "the services' pages differ from the writer's";

  PageLoad load(ports, pages_of(writer->port()));
  ASSERT_TRUE(load.wait_more(200));
  cluster.kill(2);
  ASSERT_TRUE(load.wait_more(500)) << "the pages stopped after the kill";
  cluster.restart(2);
  ASSERT_TRUE(load.wait_more(500)) << "the pages stopped after the restart";
  load.stop();
  std::vector<std::string> wrong = load.wrong();
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << load.replies()
                             << " replies were wrong, the first: " << wrong.front();
  std::cout << "pages: " << load.replies() << " replies, " << load.unavailable()
            << " of them 503 with Retry-After\n";

  // A write after the rejoin shows on every service's pages as on the
  // writer's, whichever node answers. The rejoin's donor leaves HAProxy's
  // writers while it sends what the node missed, and a connect in that
  // moment is refused, storing nothing: the write waits for the nodes to
  // settle, and is sent again while it only could not connect.
  for (int node = 1; node <= TestCluster::kNodes; ++node)
    ASSERT_TRUE(cluster.wait_state(node, "Primary 4", 60000)) << cluster.state(node);
  std::string reply;
  ASSERT_TRUE(wait_until(
      [&] {
        reply = commands.request("insrel page1 page2");
        return reply != "error: unable to connect to db\n";
      },
      Millis(30000), Millis(200)));
  ASSERT_EQ(reply, "ok: relation added\n");
  EXPECT_TRUE(pages_agree(ports, writer->port(), 30000))
      << "the pages differ from the writer's after the rejoin";
}

// Signs in on the service at port as name; the session's token.
std::string sign_in(int port, const std::string& name, const std::string& password) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30);
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  httplib::Params form = {{"name", name}, {"password", password}};
  httplib::Result result =
      client.Post("/sign-in", {{"Host", "127.0.0.1:" + std::to_string(port)}, {"Origin", origin}},
                  httplib::detail::params_to_query_str(form), "application/x-www-form-urlencoded");
  if (!result || result->status != 303) return "";
  std::string cookie = result->get_header_value("Set-Cookie");
  return cookie.substr(18, cookie.find(';') - 18);
}

// An editor's edits through one service show at once on the pages that
// the other gives the same editor: the session and the edit are the
// writer's, and so are the editor's reads, whichever nodes the anonymous
// pages read from.
TEST(ClusterWeb, AnEditorsNextPageShowsTheEditOnEveryService) {
  SKIP_WITHOUT_CLUSTER();
  TestCluster cluster;
  testsupport::EnvOverrides env = cluster.env(0);
  env["ONTOLOGIE_PASSWORD_MEMORY_MIB"] = "19";
  testsupport::ProcessResult added = testsupport::run_program(
      {testsupport::bin_path("ontologie"), "user", "add", "alice", "--role", "editor"},
      "a long password\n", env);
  ASSERT_EQ(added.status, 0) << added.err;
  std::vector<int> ports = cluster.serve(2, true);
  std::string session = sign_in(ports[0], "alice", "a long password");
  ASSERT_FALSE(session.empty());
  std::string csrf = accounts::derived_token(session, "csrf");
  // Writes beside the edits keep the other nodes' appliers busy, so that a
  // read there would lag behind the writer, as under a real load.
  ServerProcess server(cluster.server_on(0));
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&server, &stop, w] {
      LineConnection commands(server.port());
      for (int i = 0; !stop; ++i) {
        commands.request("insterm load" + std::to_string(w) + "x" + std::to_string(i));
      }
    });
  }
  const int kEdits = 200;
  int stale = 0;
  for (int i = 0; i < kEdits; ++i) {
    int from = ports[i % 2], to = ports[(i + 1) % 2];
    std::string term = "fresh" + std::to_string(i);
    httplib::Client writer("127.0.0.1", from);
    httplib::Headers headers = {{"Host", "127.0.0.1:" + std::to_string(from)},
                                {"Origin", "http://127.0.0.1:" + std::to_string(from)},
                                {"Cookie", "ontologie_session=" + session}};
    httplib::Params form = {{"term", term}, {"csrf", csrf}};
    httplib::Result posted =
        writer.Post("/terms", headers, httplib::detail::params_to_query_str(form),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 303) << posted->body;
    httplib::Client reader("127.0.0.1", to);
    httplib::Result page = reader.Get(
        "/term/" + term, {{"Host", "127.0.0.1"}, {"Cookie", "ontologie_session=" + session}});
    ASSERT_TRUE(page);
    if (page->status != 200 ||
        page->body.find("Signed in as <strong>alice</strong>") == std::string::npos) {
      ++stale;
    }
  }
  stop = true;
  for (auto& thread : writers) thread.join();
  EXPECT_EQ(stale, 0) << stale << " of " << kEdits << " pages after an edit did not show it";
}

}  // namespace
}  // namespace cluster
