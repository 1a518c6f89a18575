// The server short of processes or descriptors: a client that holds
// connections open must not end the service for everyone.
#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::LineConnection;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

const char kNoCommand[] = "error: error evaluating command\n";
// The listener and three children.
const int kProcessLimit = 4;

// Real user ids of every running process.
std::set<uid_t> uids_in_use() {
  std::set<uid_t> uids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return uids;
  while (dirent* entry = readdir(proc)) {
    std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Uid:", 0) == 0) uids.insert(static_cast<uid_t>(std::atol(line.c_str() + 4)));
    }
  }
  closedir(proc);
  return uids;
}

// A user id that has no account and runs no process, so that a process limit
// counts the server's processes alone, also while other runs of this test go
// on at the same time. Root is not held to the limit, and an ordinary user
// usually runs other processes already.
uid_t unused_uid() {
  std::set<uid_t> in_use = uids_in_use();
  uid_t uid = 2000000000u + static_cast<uid_t>(getpid() % 100000);
  while (in_use.count(uid) != 0 || getpwuid(uid) != nullptr) ++uid;
  return uid;
}

// A copy of the server that any user can run: the build tree may lie in a
// folder that only its owner can enter.
class ServerCopy {
 public:
  ServerCopy() {
    char folder[] = "/tmp/ontologie-nproc.XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    path_ = folder_ + "/server";
    std::filesystem::copy_file(testsupport::bin_path("server"), path_);
    chmod(folder_.c_str(), 0755);
    chmod(path_.c_str(), 0755);
  }
  ~ServerCopy() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// Sends an empty line and tells whether a child answered it; a connection
// that the listener dropped reads as closed.
bool served(LineConnection& connection) { return connection.request("", 5000) == kNoCommand; }

TEST(ServerUnderAProcessLimit, DropsWhatItCannotServeAndServesAgainLater) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run the server under a user id of its own "
                    "(root itself is not held to a process limit)";
  }
  ServerCopy copy;
  ASSERT_FALSE(copy.path().empty());
  std::string uid = std::to_string(unused_uid());
  ServerOptions options;
  options.program = copy.path();
  options.launcher = {"prlimit",        "--nproc=" + std::to_string(kProcessLimit),
                      "setpriv",        "--reuid=" + uid,
                      "--regid=" + uid, "--clear-groups"};
  ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();

  std::vector<std::unique_ptr<LineConnection>> held;
  bool dropped = false;
  for (int i = 0; i < kProcessLimit + 2 && !dropped; ++i) {
    held.push_back(std::make_unique<LineConnection>(server.port()));
    dropped = !served(*held.back());
  }
  EXPECT_TRUE(dropped) << "every connection was served";
  EXPECT_GE(held.size(), 2u) << "not even one connection was served";
  EXPECT_TRUE(server.wait_for_log("server: fork error\n", 5000)) << server.log();
  EXPECT_TRUE(server.running()) << server.log();

  // Once the children end, new connections are served again.
  held.clear();
  bool served_again = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!served_again && std::chrono::steady_clock::now() < deadline) {
    LineConnection connection(server.port());
    served_again = served(connection);
    if (!served_again) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(served_again) << server.log();
  EXPECT_TRUE(server.running()) << server.log();
}

// The lowest descriptor number that the process has free, once two looks a
// little apart agree (the listener holds a connection only for a moment).
int lowest_free_descriptor(pid_t pid) {
  int previous = -1;
  for (;;) {
    std::set<int> open;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      open.insert(std::atoi(entry.path().filename().c_str()));
    }
    int lowest = 0;
    while (open.count(lowest) != 0) ++lowest;
    if (lowest == previous) return lowest;
    previous = lowest;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// With no descriptor left for a new connection, the listener warns and
// tries again a little later instead of ending, and serves what waits once
// it can.
TEST(ServerWithoutDescriptors, WarnsAndServesOnceDescriptorsAreBack) {
  ServerProcess server;
  ASSERT_TRUE(server.running()) << server.log();
  rlimit before;
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
  rlimit none_left = before;
  none_left.rlim_cur = static_cast<rlim_t>(lowest_free_descriptor(server.pid()));
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &none_left, nullptr), 0);

  // The accept already waiting holds its descriptor; the next one has none.
  LineConnection first(server.port());
  EXPECT_EQ(first.request(""), kNoCommand);
  const std::string kWarning = "server: accept error\n";
  ASSERT_TRUE(server.wait_for_log(kWarning, 5000)) << server.log();
  LineConnection waiting(server.port());  // stays in the backlog meanwhile
  ASSERT_TRUE(waiting.send("\n"));
  // A second warning shows that the listener came back to accept and failed
  // again, instead of ending after the first.
  size_t after_first = server.log().find(kWarning) + kWarning.size();
  EXPECT_TRUE(server.wait_for_log(kWarning, 5000, after_first)) << server.log();
  EXPECT_TRUE(server.running()) << server.log();

  ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
  EXPECT_EQ(waiting.read_line(), kNoCommand) << server.log();
}

}  // namespace
