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
  // writer's, whichever node answers.
  add(commands, "insrel page1 page2", "ok: relation added\n");
  EXPECT_TRUE(pages_agree(ports, writer->port(), 30000))
      << "the pages differ from the writer's after the rejoin";
}

}  // namespace
}  // namespace cluster
