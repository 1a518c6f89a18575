// Many clients at once. Over 500 connections held open together are all
// served, each by a child of its own; after they close no zombie is left
// and the listening process holds as many descriptors as before. And after
// a concurrent mixed workload the tables hold exactly what the "ok: ..."
// replies said was added and not later removed.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/reliability/server_fixture.h"

namespace {

using testsupport::LineConnection;
using testsupport::Rows;

constexpr int kConnections = 600;

class Load : public reliability::ServerOnTestDatabase {
 protected:
  void SetUp() override {
    // The test holds every connection itself; the server's children each
    // hold one.
    ASSERT_GE(reliability::raise_descriptor_limit(4 * kConnections), 2u * kConnections);
    ServerOnTestDatabase::SetUp();
  }
};

TEST_F(Load, SixHundredConcurrentConnectionsAreAllServedAndLeaveNothingBehind) {
  ASSERT_TRUE(server_->wait_children_gone(30000))
      << "the readiness probe's child was left behind, " << server_->zombie_children().size()
      << " zombies";
  const int descriptors_before = reliability::settled_descriptors(server_->pid(), 10000);
  ASSERT_GT(descriptors_before, 0);

  // Each connection is opened once the one before has been accepted and
  // answered: faster, the listen backlog of 5 would overflow into one-second
  // SYN retransmissions. All of them then stay open together.
  std::vector<std::unique_ptr<LineConnection>> connections;
  int unanswered = 0;
  for (int i = 0; i < kConnections; ++i) {
    connections.push_back(std::make_unique<LineConnection>(port()));
    unanswered += connections.back()->request("hello") != "error: error evaluating command\n";
  }
  EXPECT_EQ(unanswered, 0);

  // Every connection has a request in flight at the same time.
  for (int i = 0; i < kConnections; ++i) {
    ASSERT_TRUE(connections[i]->send("insterm load" + std::to_string(i) + "\n"));
  }
  int wrong = 0;
  for (int i = 0; i < kConnections; ++i) {
    wrong += connections[i]->read_line() != "ok: term added\n";
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(server_->children().size(), static_cast<std::size_t>(kConnections));
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy"), (Rows{{std::to_string(kConnections)}}));

  for (int i = 0; i < kConnections; ++i) {
    ASSERT_TRUE(connections[i]->send("remterm load" + std::to_string(i) + "\n"));
  }
  wrong = 0;
  for (int i = 0; i < kConnections; ++i) {
    wrong += connections[i]->read_line() != "ok: term deleted\n";
  }
  EXPECT_EQ(wrong, 0);

  // Half leave with quit, half just close. After one connection that quit
  // did not close, the others are not waited for again.
  int left_open = 0;
  for (int i = 0; i < kConnections; i += 2) connections[i]->send("quit\n");
  for (int i = 0; i < kConnections; ++i) {
    if (i % 2 == 0) left_open += !connections[i]->closed_by_peer(left_open == 0 ? 5000 : 10);
    connections[i].reset();
  }
  EXPECT_EQ(left_open, 0) << "connections that quit did not close";
  EXPECT_TRUE(server_->wait_children_gone(60000)) << server_->children().size() << " children left";
  EXPECT_EQ(server_->zombie_children().size(), 0u);
  EXPECT_EQ(reliability::settled_descriptors(server_->pid(), 10000), descriptors_before);
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy"), (Rows{{"0"}}));

  LineConnection after(port());
  EXPECT_EQ(after.request("insterm after"), "ok: term added\n");
}

// What one client was told: the terms and relations acknowledged as added
// and not acknowledged as removed since.
struct Acknowledged {
  std::set<std::string> terms;
  std::set<std::pair<std::string, std::string>> relations;

  void apply(const std::string& command, const std::string& a, const std::string& b,
             const std::string& reply) {
    if (command == "insterm" && reply == "ok: term added\n") terms.insert(a);
    if (command == "insrel" && reply == "ok: relation added\n") relations.insert({a, b});
    if (command == "remrel" && reply == "ok: relation deleted\n") relations.erase({a, b});
    if (command == "remterm" && reply == "ok: term deleted\n") {
      terms.erase(a);
      for (auto it = relations.begin(); it != relations.end();) {
        it = it->first == a || it->second == a ? relations.erase(it) : std::next(it);
      }
    }
  }
};

constexpr int kWorkers = 32;
constexpr int kTermsEach = 6;
constexpr int kOperationsEach = 150;

void run_worker(int port, int worker, Acknowledged& told, std::string& shared_reply,
                std::atomic<int>& unanswered) {
  LineConnection connection(port);
  // All workers race for one term at the start.
  shared_reply = connection.request("insterm shared");
  std::mt19937 random(1000 + worker);
  std::uniform_int_distribution<int> pick_term(0, kTermsEach - 1);
  std::uniform_int_distribution<int> pick_command(0, 3);
  const char* const commands[] = {"insterm", "remterm", "insrel", "remrel"};
  for (int op = 0; op < kOperationsEach; ++op) {
    std::string command = commands[pick_command(random)];
    std::string a = "w" + std::to_string(worker) + "t" + std::to_string(pick_term(random));
    std::string b = "w" + std::to_string(worker) + "t" + std::to_string(pick_term(random));
    if (a == b) b += "x";  // a relation needs two different terms
    bool relation = command == "insrel" || command == "remrel";
    std::string reply = connection.request(command + " " + a + (relation ? " " + b : ""));
    if (reply.empty() || reply.back() != '\n') ++unanswered;
    told.apply(command, a, b, reply);
  }
}

TEST_F(Load, NothingAcknowledgedIsLostUnderAConcurrentMixedWorkload) {
  std::vector<Acknowledged> told(kWorkers);
  std::vector<std::string> shared_replies(kWorkers);
  std::atomic<int> unanswered{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back(run_worker, port(), w, std::ref(told[w]), std::ref(shared_replies[w]),
                         std::ref(unanswered));
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(unanswered, 0);

  std::set<std::string> expected_terms = {"shared"};
  std::set<std::pair<std::string, std::string>> expected_relations;
  int shared_added = 0;
  for (int w = 0; w < kWorkers; ++w) {
    expected_terms.insert(told[w].terms.begin(), told[w].terms.end());
    expected_relations.insert(told[w].relations.begin(), told[w].relations.end());
    shared_added += shared_replies[w] == "ok: term added\n";
  }
  EXPECT_EQ(shared_added, 1) << "the term raced for was acknowledged more than once";

  std::set<std::string> stored_terms;
  for (const auto& row : terms()) stored_terms.insert(row[0]);
  EXPECT_EQ(stored_terms, expected_terms);
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy WHERE Term = 'shared'"), (Rows{{"1"}}));

  std::set<std::pair<std::string, std::string>> stored_relations;
  Rows rows = db_->query(
      "SELECT g.Term, s.Term FROM relacje r JOIN termy g ON g.ID_Termu = r.ID_Termu1 "
      "JOIN termy s ON s.ID_Termu = r.ID_Termu2");
  for (const auto& row : rows) stored_relations.insert({row[0], row[1]});
  EXPECT_EQ(stored_relations, expected_relations);
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM relacje"), (Rows{{std::to_string(rows.size())}}))
      << "a relation names a term that is gone";
}

}  // namespace
