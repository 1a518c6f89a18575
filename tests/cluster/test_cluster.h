// A Galera cluster of the test's own behind HAProxy, started and stopped
// with scripts/cluster in a temporary folder, and the fault steps of that
// script: kill, restart, isolate and heal a node. With what every cluster
// test uses besides: the skip where no cluster can run, servers on a node,
// and polling for a condition.
#ifndef ONTOLOGIE_TESTS_CLUSTER_TEST_CLUSTER_H_
#define ONTOLOGIE_TESTS_CLUSTER_TEST_CLUSTER_H_

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace cluster {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;
using testsupport::LineConnection;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

// True when the packages that a cluster needs are installed.
bool cluster_available();

// Ends the test where cluster_available() is false: a skip, or a failure
// when the run requires a database.
#define SKIP_WITHOUT_CLUSTER()                                                                \
  do {                                                                                        \
    if (!::cluster::cluster_available()) {                                                    \
      if (::testsupport::database_required()) FAIL() << "the cluster's packages are missing"; \
      GTEST_SKIP() << "galera-4, haproxy, rsync or nftables is not installed";                \
    }                                                                                         \
  } while (0)

// Polls every interval until the condition holds or the time is up; true
// when it holds.
template <typename Condition>
bool wait_until(Condition condition, Clock::duration timeout,
                Clock::duration interval = Millis(10)) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

class TestCluster {
 public:
  // Starts three nodes and HAProxy; throws std::runtime_error when they do
  // not come up. The server's tables are in "ontologie".
  TestCluster();
  // Stops everything and removes the folder.
  ~TestCluster();
  TestCluster(const TestCluster&) = delete;
  TestCluster& operator=(const TestCluster&) = delete;

  static constexpr int kNodes = 3;

  // scripts/cluster ACTION N DIR; throws when it fails.
  void kill(int node);
  void restart(int node);
  void isolate(int node);
  void heal(int node);
  // scripts/cluster serve: count web services reading through HAProxy's
  // frontend for reads (with edit, writing through the writer's); their
  // ports.
  std::vector<int> serve(int count, bool edit = false);

  // Settings that point a program at HAProxy (node 0) or at node 1..3.
  testsupport::EnvOverrides env(int node = 0) const;
  // A server started with these options reads and writes through env(node).
  ServerOptions server_on(int node) const;
  // All rows of a query on one node (0: through HAProxy), as text. The
  // session waits for the node to apply what the cluster committed before
  // it reads, so that a query after a command sees its effect.
  testsupport::Rows query(int node, const std::string& sql) const;
  // wsrep_cluster_status and wsrep_local_state of a node ("Primary 4" when
  // it serves), or "down" when it cannot be reached.
  std::string state(int node) const;
  // Waits up to timeout_ms until state(node) is expected; true when so.
  bool wait_state(int node, const std::string& expected, int timeout_ms) const;
  // Runs statements on a node as the administrator; throws when they fail.
  void admin_sql(int node, const std::string& statements) const;
  // Everything that node's database server has logged so far.
  std::string node_log(int node) const;

 private:
  // scripts/cluster ACTION [N] DIR [ARGUMENT [MORE]]; its standard output.
  std::string script(const std::string& action, int node = 0, const std::string& argument = "",
                     const std::string& more = "") const;
  std::string env_file(int node) const;  // node 0: HAProxy
  int port(int node) const;

  std::string dir_;
  std::string password_;
};

}  // namespace cluster

#endif  // ONTOLOGIE_TESTS_CLUSTER_TEST_CLUSTER_H_
