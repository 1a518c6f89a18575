// The server on a three-node Galera cluster behind HAProxy, under the
// faults that a cluster meets: the same write through two nodes at once, a
// race of remterm and insrel, reads on one node after writes on another, a
// node cut off from its peers, and the death of the writer node under load. One cluster serves
// every test in turn; each test leaves all nodes running and synced.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/cluster/test_cluster.h"
#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace cluster {
namespace {

Millis millis(Clock::duration d) { return std::chrono::duration_cast<Millis>(d); }

TestCluster* the_cluster = nullptr;

class ClusterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!cluster_available()) return;
    cluster_ = std::make_unique<TestCluster>();
    the_cluster = cluster_.get();
  }
  void TearDown() override {
    the_cluster = nullptr;
    cluster_.reset();
  }

 private:
  std::unique_ptr<TestCluster> cluster_;
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

// Skips or fails without a cluster; otherwise waits until every node is in
// the primary component and synced, as the test before left them.
#define REQUIRE_CLUSTER()                                            \
  do {                                                               \
    SKIP_WITHOUT_CLUSTER();                                          \
    for (int node = 1; node <= TestCluster::kNodes; ++node)          \
      ASSERT_TRUE(the_cluster->wait_state(node, "Primary 4", 60000)) \
          << "node " << node << ": " << the_cluster->state(node);    \
  } while (0)

// Sends each line on its own connection at the same moment and returns the
// replies in order.
std::vector<std::string> at_once(const std::vector<std::pair<int, std::string>>& requests) {
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (const auto& request : requests) {
    connections.push_back(std::make_unique<LineConnection>(request.first));
  }
  std::vector<std::string> replies(requests.size());
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < requests.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      replies[i] = connections[i]->request(requests[i].second, 20000);
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  return replies;
}

// Whether a connection from 127.0.0.1 to a listener of this test on the
// address comes up within two seconds (a dropped handshake never does).
bool loopback_connects(const std::string& address) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in to{}, from{};
  to.sin_family = from.sin_family = AF_INET;
  inet_pton(AF_INET, address.c_str(), &to.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &from.sin_addr);
  socklen_t size = sizeof to;
  bool up = listener >= 0 && client >= 0 &&
            bind(listener, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&to), &size) == 0 &&
            bind(client, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0;
  if (up && connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    pollfd done = {client, POLLOUT, 0};
    int error = 0;
    socklen_t error_size = sizeof error;
    up = errno == EINPROGRESS && poll(&done, 1, 2000) == 1 &&
         getsockopt(client, SOL_SOCKET, SO_ERROR, &error, &error_size) == 0 && error == 0;
  }
  if (client >= 0) close(client);
  if (listener >= 0) close(listener);
  return up;
}

std::set<std::string> terms_on(int node, const std::string& prefix) {
  std::set<std::string> terms;
  for (const auto& row :
       the_cluster->query(node, "SELECT Term FROM termy WHERE Term LIKE '" + prefix + "%'")) {
    terms.insert(row[0]);
  }
  return terms;
}

const char kOrphanRelations[] =
    "SELECT COUNT(*) FROM relacje r WHERE NOT EXISTS (SELECT 1 FROM termy t WHERE "
    "t.ID_Termu = r.ID_Termu1) OR NOT EXISTS (SELECT 1 FROM termy t WHERE t.ID_Termu = "
    "r.ID_Termu2)";

TEST(Cluster, SameTermThroughTwoNodesIsAddedOnce) {
  REQUIRE_CLUSTER();
  ServerProcess first(the_cluster->server_on(1)), second(the_cluster->server_on(2));
  const int kTrials = 40;
  for (int trial = 0; trial < kTrials; ++trial) {
    std::string request = "insterm same" + std::to_string(trial);
    std::vector<std::string> replies = at_once({{first.port(), request}, {second.port(), request}});
    int added = 0;
    for (const std::string& reply : replies) {
      if (reply == "ok: term added\n") {
        ++added;
      } else {
        EXPECT_TRUE(reply == "error: term is already in kb\n" ||
                    reply == "error: unable to add this record\n")
            << request << ": " << reply;
      }
    }
    EXPECT_EQ(added, 1) << request << ": " << replies[0] << replies[1];
  }
  for (int node = 1; node <= TestCluster::kNodes; ++node) {
    testsupport::Rows rows = the_cluster->query(
        node, "SELECT COUNT(*), COUNT(DISTINCT Term) FROM termy WHERE Term LIKE 'same%'");
    EXPECT_EQ(rows[0][0], std::to_string(kTrials)) << "node " << node;
    EXPECT_EQ(rows[0][1], std::to_string(kTrials)) << "node " << node;
  }
}

TEST(Cluster, RemtermRacingInsrelLeavesNoRelationToAMissingTerm) {
  REQUIRE_CLUSTER();
  ServerProcess first(the_cluster->server_on(1)), second(the_cluster->server_on(2));
  LineConnection setup(first.port());
  const std::set<std::string> relation_replies = {"ok: relation added\n",
                                                  "error: could not add relation\n",
                                                  "error: unable to add a new record\n"};
  for (int trial = 0; trial < 60; ++trial) {
    std::string general = "rg" + std::to_string(trial), specific = "rs" + std::to_string(trial);
    ASSERT_EQ(setup.request("insterm " + general), "ok: term added\n");
    ASSERT_EQ(setup.request("insterm " + specific), "ok: term added\n");
    std::vector<std::string> replies =
        at_once({{first.port(), "remterm " + general},
                 {second.port(), "insrel " + general + " " + specific}});
    EXPECT_TRUE(replies[0] == "ok: term deleted\n" ||
                replies[0] == "error: unable to delete this record\n")
        << replies[0];
    EXPECT_EQ(relation_replies.count(replies[1]), 1u) << replies[1];
  }
  for (int node = 1; node <= TestCluster::kNodes; ++node) {
    EXPECT_EQ(the_cluster->query(node, kOrphanRelations)[0][0], "0") << "node " << node;
  }
}

TEST(Cluster, IsolatedNodeRefusesWithoutDenyingStoredTermsAndCatchesUp) {
  REQUIRE_CLUSTER();
  ServerProcess majority(the_cluster->server_on(0)), isolated(the_cluster->server_on(3));
  LineConnection to_majority(majority.port());
  ASSERT_EQ(to_majority.request("insterm kept"), "ok: term added\n");
  ASSERT_EQ(to_majority.request("insterm keptother"), "ok: term added\n");
  ASSERT_EQ(to_majority.request("insrel kept keptother"), "ok: relation added\n");
  ASSERT_EQ(terms_on(3, "kept").size(), 2u);

  the_cluster->isolate(3);
  // Heals on every way out, so that the tests after this one find three nodes.
  struct Healer {
    ~Healer() {
      try {
        the_cluster->heal(3);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  } healer;
  ASSERT_TRUE(the_cluster->wait_state(3, "non-Primary 0", 30000)) << the_cluster->state(3);
  // Only this cluster's traffic is cut: the nodes of every cluster on the
  // machine share the peer addresses.
  EXPECT_TRUE(loopback_connects("127.0.1.3")) << "other traffic of node 3's address was cut too";

  // Every command on the cut-off node gets its database-failure reply.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"general keptother", "error: no connection to db\n"},
      {"remterm kept", "error: no connection to db \n"},
      {"insterm kept", "error: unable to connect to db\n"},
      {"insterm fresh", "error: unable to connect to db\n"},
      {"insrel keptother kept", "error: unable to connect to db\n"},
      {"remrel kept keptother", "error: could not connect to db\n"},
  };
  LineConnection to_isolated(isolated.port());
  for (const auto& [request, reply] : cases) {
    EXPECT_EQ(to_isolated.request(request), reply) << request;
  }
  EXPECT_EQ(to_majority.request("insterm during"), "ok: term added\n");
  EXPECT_EQ(to_majority.request("general keptother"), "kept\n");

  the_cluster->heal(3);
  ASSERT_TRUE(the_cluster->wait_state(3, "Primary 4", 60000)) << the_cluster->state(3);
  EXPECT_EQ(terms_on(3, "during"), std::set<std::string>{"during"});
  EXPECT_EQ(terms_on(3, "kept"), (std::set<std::string>{"kept", "keptother"}));
}

// Reads through a server on node 2 right after writes acknowledged through a
// server on node 1, while other clients keep node 1 busy: without waiting,
// node 2 may not have applied the write yet; with wsrep_sync_wait=1 every
// read waits for it. Prints the misses and the price of the wait.
struct ReadAfterWrite {
  int stale = 0;
  std::chrono::microseconds median_read{0};
};

ReadAfterWrite read_after_write(int writer_port, int reader_port, const std::string& prefix) {
  std::atomic<bool> busy{true};
  std::vector<std::thread> load;
  for (int c = 0; c < 8; ++c) {
    load.emplace_back([&, c] {
      LineConnection connection(writer_port);
      for (int k = 0; busy && k < 100000; ++k) {
        connection.request("insterm " + prefix + "load" + std::to_string(c) + "x" +
                           std::to_string(k));
      }
    });
  }
  LineConnection writer(writer_port), reader(reader_port);
  ReadAfterWrite outcome;
  std::vector<Clock::duration> reads;
  for (int i = 0; i < 300; ++i) {
    std::string term = prefix + std::to_string(i);
    EXPECT_EQ(writer.request("insterm " + term), "ok: term added\n");
    Clock::time_point sent = Clock::now();
    std::string reply = reader.request("general " + term);
    reads.push_back(Clock::now() - sent);
    if (reply == "error: term is not in kb\n") {
      ++outcome.stale;
    } else {
      EXPECT_EQ(reply, "ok: term has no generalisation\n") << term;
    }
  }
  busy = false;
  for (auto& thread : load) thread.join();
  std::sort(reads.begin(), reads.end());
  outcome.median_read =
      std::chrono::duration_cast<std::chrono::microseconds>(reads[reads.size() / 2]);
  return outcome;
}

TEST(Cluster, ReadsOnAnotherNodeSeeAcknowledgedWritesOnlyWhenTheyWaitForSync) {
  REQUIRE_CLUSTER();
  ServerProcess writer(the_cluster->server_on(1)), reader(the_cluster->server_on(2));
  ReadAfterWrite plain = read_after_write(writer.port(), reader.port(), "plain");
  the_cluster->admin_sql(2, "SET GLOBAL wsrep_sync_wait = 1");
  ReadAfterWrite waiting = read_after_write(writer.port(), reader.port(), "waiting");
  the_cluster->admin_sql(2, "SET GLOBAL wsrep_sync_wait = 0");
  std::cout << "reads on another node: " << plain.stale << " of 300 missed the write (median read "
            << plain.median_read.count() << " us); with wsrep_sync_wait=1 " << waiting.stale
            << " (median read " << waiting.median_read.count() << " us)\n";
  EXPECT_EQ(waiting.stale, 0);
}

// One client of the load: unique terms, one after the other, with the
// times and text of every reply, until told to stop.
struct Reply {
  Clock::time_point sent, received;
  std::string term;
  std::string text;
};

struct LoadProgress {
  std::atomic<bool> stop{false};
  std::atomic<int> acknowledged{0};
  std::atomic<int> acknowledged_after_kill{0};
  std::atomic<Clock::rep> killed_at{Clock::time_point::max().time_since_epoch().count()};
};

void add_terms(int port, int client, LoadProgress& progress, std::vector<Reply>& replies) {
  LineConnection connection(port);
  for (int k = 0; !progress.stop && k < 100000; ++k) {
    std::string term = "w" + std::to_string(client) + "x" + std::to_string(k);
    Clock::time_point sent = Clock::now();
    std::string text = connection.request("insterm " + term, 20000);
    replies.push_back({sent, Clock::now(), term, text});
    if (text.empty()) return;
    if (text == "ok: term added\n") {
      ++progress.acknowledged;
      if (sent.time_since_epoch().count() > progress.killed_at) ++progress.acknowledged_after_kill;
    } else {
      // A failure reply comes at once while no node takes connections; a
      // client that asked again at once would only keep the machine's cores
      // from the nodes that are settling their new view.
      std::this_thread::sleep_for(Millis(20));
    }
  }
}

TEST(Cluster, KilledWriterLosesNoAcknowledgedWriteAndRejoinsByIst) {
  REQUIRE_CLUSTER();
  ServerProcess server(the_cluster->server_on(0));
  const int kClients = 16;
  Clock::time_point start = Clock::now();
  LoadProgress progress;
  std::vector<std::vector<Reply>> replies(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back(add_terms, server.port(), c, std::ref(progress), std::ref(replies[c]));
  }
  // The kill comes once every client could have written a few terms, and
  // the load goes on until the survivors have acknowledged as many again,
  // each within a bound that only a cluster that stays down reaches.
  const int kWrites = 5 * kClients;
  bool loaded =
      wait_until([&] { return progress.acknowledged >= kWrites; }, std::chrono::seconds(60));
  Clock::time_point dead = Clock::now();
  if (loaded) {
    the_cluster->kill(1);
    dead = Clock::now();  // the writer has ended by now
    progress.killed_at = dead.time_since_epoch().count();
    wait_until([&] { return progress.acknowledged_after_kill >= kWrites; },
               std::chrono::seconds(30));
  }
  progress.stop = true;
  for (auto& client : clients) client.join();
  ASSERT_TRUE(loaded) << "only " << progress.acknowledged << " writes acknowledged before the kill";

  const std::set<std::string> allowed = {"ok: term added\n", "error: unable to add this record\n",
                                         "error: unable to connect to db\n"};
  std::set<std::string> acknowledged;
  Clock::time_point first_success = Clock::time_point::max();
  Clock::duration longest_wait{0};  // of one client, between two acknowledged writes
  for (const auto& client : replies) {
    Clock::time_point previous = start;
    for (const Reply& reply : client) {
      EXPECT_EQ(allowed.count(reply.text), 1u) << reply.term << ": '" << reply.text << "'";
      if (reply.text != "ok: term added\n") continue;
      acknowledged.insert(reply.term);
      if (reply.sent > dead) first_success = std::min(first_success, reply.received);
      longest_wait = std::max(longest_wait, reply.received - previous);
      previous = reply.received;
    }
  }
  if (first_success == Clock::time_point::max()) {
    std::map<std::string, int> after;
    for (const auto& client : replies)
      for (const Reply& reply : client)
        if (reply.sent > dead) ++after[reply.text];
    std::string seen;
    for (const auto& [text, count] : after) seen += std::to_string(count) + " x " + text;
    FAIL() << "nothing succeeded after the kill; node 2: " << the_cluster->state(2)
           << ", node 3: " << the_cluster->state(3) << "; replies after it:\n"
           << seen;
  }
  std::cout << "failover: the first write after the kill was acknowledged "
            << millis(first_success - dead).count() << " ms after it; the longest a client waited "
            << "between two acknowledged writes: " << millis(longest_wait).count() << " ms; "
            << acknowledged.size() << " writes acknowledged\n";

  for (int node = 2; node <= TestCluster::kNodes; ++node) {
    // On a busy machine the survivors may still be settling their new view.
    ASSERT_TRUE(the_cluster->wait_state(node, "Primary 4", 30000)) << the_cluster->state(node);
    std::set<std::string> stored = terms_on(node, "w");
    for (const std::string& term : acknowledged) {
      EXPECT_EQ(stored.count(term), 1u) << term << " missing on node " << node;
    }
  }
  size_t log_before = the_cluster->node_log(1).size();
  the_cluster->restart(1);
  std::string rejoin = the_cluster->node_log(1).substr(log_before);
  // The missed writes came from the donor's cache, not with a copy of its data.
  EXPECT_NE(rejoin.find("IST received"), std::string::npos) << rejoin;
  EXPECT_EQ(rejoin.find("rsync SST completed"), std::string::npos) << rejoin;
  std::set<std::string> stored = terms_on(1, "w");
  for (const std::string& term : acknowledged) {
    EXPECT_EQ(stored.count(term), 1u) << term << " missing on the restarted node";
  }
}

}  // namespace
}  // namespace cluster
