/*
 * Drives a throw-away database cluster by handing each start, stop and fault to the
 * scripts/cluster shell script, which works in one temporary folder per object. The constructor
 * must finish first: the password, ports and sockets that the other methods use are read from
 * files in that folder once "start" has run. Node 0 means the way in through HAProxy, and higher
 * numbers mean single nodes. Queries and state checks then go straight to the chosen port, while
 * administrative statements use a node's own socket.
 */
#include "tests/cluster/test_cluster.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace cluster {

namespace {

// Four minutes for each run of the script, including the "stop" of a cleanup.
const int kScriptTimeoutMs = 240000;

}  // namespace

bool cluster_available() {
  for (const char* path : {"/usr/lib/galera/libgalera_smm.so", "/usr/sbin/haproxy",
                           "/usr/bin/rsync", "/usr/sbin/nft"}) {
    // Either right is enough, since a shared library may be readable without being executable.
    if (access(path, X_OK) != 0 && access(path, R_OK) != 0) return false;
  }
  return true;
}

TestCluster::TestCluster() {
  char pattern[] = "/tmp/ontcluster.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  try {
    script("start");
    std::ifstream file(dir_ + "/password");
    std::getline(file, password_);
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the cluster is stopped and its
    // folder removed here. The script is run directly because script() would throw on a failed
    // stop and hide the first error.
    testsupport::run_program(
        {"/bin/bash", testsupport::source_path("scripts/cluster"), "stop", dir_}, "", {},
        kScriptTimeoutMs);
    std::filesystem::remove_all(dir_);
    throw;
  }
}

TestCluster::~TestCluster() {
  testsupport::run_program({"/bin/bash", testsupport::source_path("scripts/cluster"), "stop", dir_},
                           "", {}, kScriptTimeoutMs);
  // With an error code, a failed removal does not throw; an exception leaving a destructor would
  // end the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// The order is action, node, folder, extras, with node 0 and empty extras left out: isolate(3)
// runs "isolate 3 DIR", and serve(2, true) runs "serve DIR 2 --edit". A timeout counts as failure
// whatever the exit status.
std::string TestCluster::script(const std::string& action, int node, const std::string& argument,
                                const std::string& more) const {
  std::vector<std::string> argv = {"/bin/bash", testsupport::source_path("scripts/cluster"),
                                   action};
  if (node != 0) argv.push_back(std::to_string(node));
  argv.push_back(dir_);
  if (!argument.empty()) argv.push_back(argument);
  if (!more.empty()) argv.push_back(more);
  testsupport::ProcessResult result = testsupport::run_program(argv, "", {}, kScriptTimeoutMs);
  if (result.status != 0 || result.timed_out) {
    throw std::runtime_error("scripts/cluster " + action + " failed: " + result.err);
  }
  return result.out;
}

void TestCluster::kill(int node) { script("kill", node); }
void TestCluster::restart(int node) { script("restart", node); }
void TestCluster::isolate(int node) { script("isolate", node); }
void TestCluster::heal(int node) { script("heal", node); }

std::vector<int> TestCluster::serve(int count, bool edit) {
  std::istringstream lines(script("serve", 0, std::to_string(count), edit ? "--edit" : ""));
  const std::string prefix = "http://127.0.0.1:";
  std::vector<int> ports;
  for (std::string line; std::getline(lines, line);) {
    // Other output lines are passed over. std::stoi stops at the first character that is no digit,
    // so "8081/" after the prefix still gives 8081.
    if (line.compare(0, prefix.size(), prefix) == 0)
      ports.push_back(std::stoi(line.substr(prefix.size())));
  }
  if (static_cast<int>(ports.size()) != count)
    throw std::runtime_error("scripts/cluster serve named no port");
  return ports;
}

std::string TestCluster::env_file(int node) const {
  return node == 0 ? dir_ + "/env" : dir_ + "/node" + std::to_string(node) + "/env";
}

int TestCluster::port(int node) const {
  return std::stoi(testsupport::env_file_value(env_file(node), "ONTOLOGIE_DB_PORT"));
}

// Through HAProxy, a program connects as the cluster's env file says (its
// Unix socket, as a server beside HAProxy does); to a node, over TCP.
testsupport::EnvOverrides TestCluster::env(int node) const {
  std::string host = "127.0.0.1", socket;
  if (node == 0) {
    host = testsupport::env_file_value(env_file(0), "ONTOLOGIE_DB_HOST");
    socket = testsupport::env_file_value(env_file(0), "ONTOLOGIE_DB_SOCKET");
  }
  return {{"ONTOLOGIE_DB_HOST", host},          {"ONTOLOGIE_DB_PORT", std::to_string(port(node))},
          {"ONTOLOGIE_DB_SOCKET", socket},      {"ONTOLOGIE_DB_USER", "ontologie"},
          {"ONTOLOGIE_DB_PASSWORD", password_}, {"ONTOLOGIE_DB_NAME", "ontologie"}};
}

ServerOptions TestCluster::server_on(int node) const {
  ServerOptions options;
  options.env = env(node);
  return options;
}

namespace {

testsupport::Rows run_query(int port, const std::string& password, const std::string& sql,
                            bool wait_sync) {
  testsupport::Endpoint endpoint;
  endpoint.port = port;
  endpoint.user = "ontologie";
  endpoint.password = password;
  endpoint.database = "ontologie";
  // Makes each read of this session wait until the node has applied the writes that the cluster
  // committed before it.
  if (wait_sync) endpoint.init_command = "SET SESSION wsrep_sync_wait=1";
  endpoint.connect_timeout = 5;
  return testsupport::query_once(endpoint, sql);
}

}  // namespace

testsupport::Rows TestCluster::query(int node, const std::string& sql) const {
  return run_query(port(node), password_, sql, true);
}

// Sorting by name puts the cluster status before the local state, which gives texts such as
// "Primary 4" (in the primary component and synced). It reads without the sync wait, because a
// node cut off from its peers could refuse a waiting read just when its state is wanted.
std::string TestCluster::state(int node) const {
  try {
    testsupport::Rows rows =
        run_query(port(node), password_,
                  "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                  "WHERE VARIABLE_NAME IN ('WSREP_CLUSTER_STATUS', "
                  "'WSREP_LOCAL_STATE') ORDER BY VARIABLE_NAME",
                  false);
    if (rows.size() != 2) return "unknown";
    return rows[0][0] + " " + rows[1][0];
  } catch (const std::runtime_error&) {
    return "down";
  }
}

bool TestCluster::wait_state(int node, const std::string& expected, int timeout_ms) const {
  return wait_until([&] { return state(node) == expected; }, Millis(timeout_ms), Millis(100));
}

// The client accepts --defaults-file only as its first option, so it must stay ahead of --socket.
void TestCluster::admin_sql(int node, const std::string& statements) const {
  const std::string socket = testsupport::env_file_value(
      dir_ + "/node" + std::to_string(node) + "/env", "ONTOLOGIE_DB_SOCKET");
  testsupport::ProcessResult result =
      testsupport::run_program({"/usr/bin/mariadb", "--defaults-file=" + dir_ + "/admin.cnf",
                                "--socket=" + socket, "--batch"},
                               statements, {}, 60000);
  if (result.status != 0) throw std::runtime_error("admin statements failed: " + result.err);
}

// Returns the whole log each time; to see only what a restart added, take the size before it and
// cut there.
std::string TestCluster::node_log(int node) const {
  return testsupport::read_file(dir_ + "/node" + std::to_string(node) + "/mysqld.log");
}

}  // namespace cluster
