// The database is killed in the middle of a load: every request that was
// sent gets exactly one reply (or its connection is closed), the replies
// stay in step with the requests, and the server keeps accepting and
// answering, and works again once the database is back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/net_support.h"
#include "tests/reliability/private_database.h"
#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace {

using reliability::PrivateDatabase;
using testsupport::LineConnection;

constexpr int kClients = 40;
constexpr int kRoundsPerClient = 40;  // three requests each
constexpr auto kClientTimeLimit = std::chrono::seconds(60);

// What each request may get, with the database up, dying or gone.
const std::set<std::string> kInsertReplies = {"ok: term added\n", "error: term is already in kb\n",
                                              "error: unable to add this record\n",
                                              "error: unable to connect to db\n"};
const std::set<std::string> kGeneralReplies = {
    "ok: term has no generalisation\n", "error: term is not in kb\n", "error: query failed\n",
    "error: query\n", "error: no connection to db\n"};
const std::set<std::string> kRemoveReplies = {"ok: term deleted\n", "error: term is not in kb\n",
                                              "error: unable to delete this record\n",
                                              "error: no connection to db \n"};

struct ClientOutcome {
  int replies = 0;
  bool closed = false;  // the server closed the connection
  std::string problem;  // a missing, partial, extra or wrong reply
};

// One request: true when a reply came; a reply that is not one of the
// expected ones, or no whole line before the timeout, is a problem.
bool exchange(LineConnection& connection, const std::string& request,
              const std::set<std::string>& expected, ClientOutcome& outcome) {
  if (!connection.send(request + "\n")) {
    outcome.closed = true;
    return false;
  }
  std::string reply = connection.read_line(20000);
  if (reply.empty() && connection.closed_by_peer(1000)) {
    outcome.closed = true;
    return false;
  }
  if (expected.count(reply) == 0) {
    outcome.problem = "'" + request + "' got '" + reply + "'";
    return false;
  }
  ++outcome.replies;
  return true;
}

void run_client(int port, int client, std::atomic<int>& replies, ClientOutcome& outcome) {
  LineConnection connection(port);
  auto deadline = std::chrono::steady_clock::now() + kClientTimeLimit;
  for (int round = 0; round < kRoundsPerClient && std::chrono::steady_clock::now() < deadline;
       ++round) {
    std::string term = "k" + std::to_string(client) + "x" + std::to_string(round);
    if (!exchange(connection, "insterm " + term, kInsertReplies, outcome) ||
        !exchange(connection, "general " + term, kGeneralReplies, outcome) ||
        !exchange(connection, "remterm " + term, kRemoveReplies, outcome)) {
      return;
    }
    replies += 3;
  }
  // Lock-step: nothing more may come after the last reply.
  std::string extra = connection.read_line(300);
  if (!extra.empty()) outcome.problem = "an extra reply: '" + extra + "'";
}

TEST(DatabaseKilledUnderLoad, EveryRequestGetsOneReplyAndTheServerGoesOn) {
  REQUIRE_DATABASE();
  PrivateDatabase db;
  testsupport::ServerOptions options;
  options.env = db.env();
  testsupport::ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();

  std::atomic<int> replies{0};
  std::vector<ClientOutcome> outcomes(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back(run_client, server.port(), c, std::ref(replies), std::ref(outcomes[c]));
  }
  // Kill it once the load is well under way, so that commands are cut off
  // in every phase: connecting, looking up, changing rows.
  auto wait_until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (replies < kClients * 6 && std::chrono::steady_clock::now() < wait_until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int replies_before_kill = replies;
  db.kill_server();
  for (std::thread& client : clients) client.join();

  EXPECT_GT(replies_before_kill, 0) << "the load never got going";
  EXPECT_GT(replies, replies_before_kill) << "nothing was answered after the kill";
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(outcomes[c].problem, "") << "client " << c;
  }

  // The listening process goes on accepting, and its children answer.
  EXPECT_TRUE(server.running());
  LineConnection late(server.port());
  EXPECT_EQ(late.request("insterm late"), "error: unable to connect to db\n");
  EXPECT_EQ(late.request("no such command"), "error: error evaluating command\n");

  db.start();
  EXPECT_EQ(late.request("insterm late"), "ok: term added\n");
  LineConnection fresh(server.port());
  EXPECT_EQ(fresh.request("remterm late"), "ok: term deleted\n");

  EXPECT_EQ(reliability::crash_reports(server.settled_log()), "");
}

}  // namespace
