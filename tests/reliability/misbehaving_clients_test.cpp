// Clients that reset, vanish in the middle of a line, or stay connected and
// idle (also with half a line sent) do not stop other clients from being
// served, and those left connected are still served afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/server_fixture.h"

namespace {

using testsupport::LineConnection;

constexpr int kOfEachKind = 25;
constexpr int kWellBehaved = 10;
constexpr int kRequestsEach = 20;

// The server's listen backlog is 5: connections opened faster than it
// accepts and forks overflow it, and each overflow costs the client a SYN
// retransmission (a second). Opening them a little apart keeps the test
// quick without making the connections any less concurrent.
void pace() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

class MisbehavingClients : public reliability::ServerOnTestDatabase {};

// Opens and abandons connections in every bad way, kOfEachKind of each.
void misbehave(int port) {
  for (int i = 0; i < kOfEachKind; ++i) {
    std::string n = std::to_string(i);
    pace();
    {
      LineConnection vanishing(port);  // half a line, then an orderly close
      vanishing.send("insterm vanish" + n);
    }
    pace();
    LineConnection resetting(port);  // half a line, then a reset
    resetting.send("remterm res");
    resetting.reset();
    pace();
    LineConnection impatient(port);  // a whole request, reset before its reply
    impatient.send("insterm gone" + n + "\n");
    impatient.reset();
  }
}

TEST_F(MisbehavingClients, OthersAreServedMeanwhileAndAfterwards) {
  std::vector<std::unique_ptr<LineConnection>> idle;
  std::vector<std::unique_ptr<LineConnection>> half_line;
  for (int i = 0; i < kOfEachKind; ++i) {
    pace();
    idle.push_back(std::make_unique<LineConnection>(port()));
    pace();
    half_line.push_back(std::make_unique<LineConnection>(port()));
    ASSERT_TRUE(half_line.back()->send("insterm half" + std::to_string(i)));
  }

  std::thread troublemaker(misbehave, port());
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kWellBehaved; ++c) {
    clients.emplace_back([this, c, &wrong] {
      LineConnection connection(port());
      for (int r = 0; r < kRequestsEach; ++r) {
        std::string term = "good" + std::to_string(c) + "x" + std::to_string(r);
        wrong += connection.request("insterm " + term) != "ok: term added\n";
        wrong += connection.request("remterm " + term) != "ok: term deleted\n";
      }
    });
  }
  for (std::thread& client : clients) client.join();
  troublemaker.join();
  EXPECT_EQ(wrong, 0) << "well-behaved clients got wrong or no replies";

  // Those still connected finish their lines and are served.
  for (int i = 0; i < kOfEachKind; ++i) {
    EXPECT_EQ(half_line[i]->request("x"), "ok: term added\n") << i;
    EXPECT_EQ(idle[i]->request("general half" + std::to_string(i) + "x"),
              "ok: term has no generalisation\n")
        << i;
  }
  LineConnection late(port());
  EXPECT_EQ(late.request("insterm late"), "ok: term added\n");
  expect_only_admitted_terms();
}

}  // namespace
