// Secrets and exposure. No password of the database reaches standard
// output, standard error, a log, a command line (/proc/*/cmdline) or a file
// that others may read, whatever the programs and scripts/db are asked to
// do, failures included; and the private database listens on the loopback
// address and its own socket only.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/private_database.h"
#include "tests/support/database.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

using reliability::PrivateDatabase;
using testsupport::ProcessResult;
using testsupport::read_file;

// The value of "password=" in the administrator's option file.
std::string admin_password(const std::string& dir) {
  std::istringstream lines(read_file(dir + "/admin.cnf"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("password=", 0) == 0) return line.substr(9);
  }
  return "";
}

// A process's command line, or nothing once the process is gone; read with
// plain calls, as a process may end in the middle of the read.
std::string command_line(const char* pid) {
  std::string path = std::string("/proc/") + pid + "/cmdline";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string line;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
    line.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return line;
}

// Records every distinct process command line, over and over, until
// stopped, so that even short-lived processes (the client of scripts/db)
// are seen, and those of a run whose secrets are only known afterwards.
class CommandLineWatch {
 public:
  CommandLineWatch() : thread_([this] { watch(); }) {}
  ~CommandLineWatch() { stop(); }

  std::set<std::string> stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return seen_;
  }
  int rounds() const { return rounds_; }

 private:
  void watch() {
    while (!done_) {
      scan_once();
      ++rounds_;
    }
  }
  void scan_once() {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (dirent* entry = readdir(proc)) {
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      seen_.insert(command_line(entry->d_name));
    }
    closedir(proc);
  }

  std::atomic<bool> done_{false};
  std::atomic<int> rounds_{0};
  std::set<std::string> seen_;
  std::thread thread_;
};

class Secrets : public testing::Test {
 public:
  void SetUp() override { REQUIRE_DATABASE(); }

  void expect_no_secret(const std::string& text, const std::string& where,
                        const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
      ASSERT_FALSE(secret.empty());
      EXPECT_EQ(text.find(secret), std::string::npos) << "a password in " << where;
    }
  }

  void expect_no_secret(const ProcessResult& result, const std::string& what,
                        const std::vector<std::string>& secrets) {
    expect_no_secret(result.out, what + ": standard output", secrets);
    expect_no_secret(result.err, what + ": standard error", secrets);
  }

  ProcessResult db_script(const std::string& action, const std::string& dir) {
    return testsupport::run_program(
        {"/bin/bash", testsupport::source_path("scripts/db"), action, dir}, "", {}, 180000);
  }
};

TEST_F(Secrets, NoPasswordInOutputLogsCommandLinesOrReadableFiles) {
  // The watch covers the database's first start, when its accounts and
  // passwords are made, and everything after.
  char pattern[] = "/tmp/ontdb-rel-secrets.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  struct Cleanup {
    Secrets* test;
    std::string dir;
    ~Cleanup() {
      test->db_script("stop", dir);
      std::filesystem::remove_all(dir);
    }
  } cleanup{this, dir};
  CommandLineWatch watch;
  ProcessResult started = db_script("start", dir);
  ASSERT_EQ(started.status, 0) << started.err;
  std::string password = read_file(dir + "/password");
  password = password.substr(0, password.find('\n'));
  // A password given by mistake must not show either.
  const std::string wrong_password = "Wr0ngPassw0rdGivenByMistake";
  const std::vector<std::string> secrets = {password, admin_password(dir), wrong_password};
  expect_no_secret(started, "scripts/db start (first)", secrets);

  for (const char* action : {"status", "start", "stop", "status", "start"}) {
    expect_no_secret(db_script(action, dir), std::string("scripts/db ") + action, secrets);
  }

  std::string port = read_file(dir + "/port");
  port = port.substr(0, port.find('\n'));
  testsupport::EnvOverrides env = {
      {"ONTOLOGIE_DB_HOST", "127.0.0.1"}, {"ONTOLOGIE_DB_PORT", port},
      {"ONTOLOGIE_DB_USER", "ontologie"}, {"ONTOLOGIE_DB_PASSWORD", password},
      {"ONTOLOGIE_DB_NAME", "ontologie"}, {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset}};
  testsupport::EnvOverrides refused = env;
  refused["ONTOLOGIE_DB_PASSWORD"] = wrong_password;

  const std::string ontcomm = testsupport::bin_path("ontcomm");
  for (const auto& settings : {env, refused}) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"insterm", "cat"}, {"gen", "cat"}, {"quit"}}) {
      std::vector<std::string> argv = {ontcomm};
      argv.insert(argv.end(), words.begin(), words.end());
      expect_no_secret(testsupport::run_program(argv, "", settings), "ontcomm " + words[0],
                       secrets);
    }
  }

  for (const auto& settings : {env, refused}) {
    testsupport::ServerOptions options;
    options.env = settings;
    testsupport::ServerProcess server(options);
    ProcessResult client =
        testsupport::run_program({testsupport::bin_path("client"), "127.0.0.1"},
                                 "insterm dog\ngeneral dog\ninsrel dog cat\nremterm dog\nbad\n",
                                 {{"ONTOLOGIE_KB_PORT", std::to_string(server.port())}});
    expect_no_secret(client, "client", secrets);
    expect_no_secret(server.settled_log(), "the server's log", secrets);
  }

  std::set<std::string> command_lines = watch.stop();
  EXPECT_GT(watch.rounds(), 10);
  for (const std::string& line : command_lines) expect_no_secret(line, "a command line", secrets);

  // Files: the folder is the owner's alone, and nothing in it that holds a
  // password may be read by others anyway.
  struct stat folder;
  ASSERT_EQ(stat(dir.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0077, 0u) << "the database folder is open to others";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    auto permissions = entry.status().permissions();
    bool others_read =
        (permissions & (std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read)) != std::filesystem::perms::none;
    if (!others_read) continue;
    // Data files are large and binary; the secrets would be stored hashed.
    if (entry.file_size() > 4 * 1024 * 1024) continue;
    expect_no_secret(read_file(entry.path()), entry.path().string(), secrets);
  }
  expect_no_secret(read_file(dir + "/mysqld.log"), "the database's log", secrets);
}

// Listening sockets of a process: the inodes of its socket descriptors.
std::set<std::string> socket_inodes(pid_t pid) {
  std::set<std::string> inodes;
  std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fd_dir)) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  return inodes;
}

// Lines of /proc/net/tcp or tcp6 in state LISTEN (0A) owned by the inodes,
// as their local address fields (hex address:port).
std::vector<std::string> listening(const std::string& table, const std::set<std::string>& inodes) {
  std::vector<std::string> addresses;
  std::istringstream lines(read_file(table));
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
        timeout >> inode;
    if (state == "0A" && inodes.count(inode)) addresses.push_back(local);
  }
  return addresses;
}

// Unix socket paths in /proc/net/unix owned by the inodes.
std::vector<std::string> unix_paths(const std::set<std::string>& inodes) {
  std::vector<std::string> paths;
  std::istringstream lines(read_file("/proc/net/unix"));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
    if (inodes.count(inode) && !path.empty()) paths.push_back(path);
  }
  return paths;
}

TEST(Exposure, ThePrivateDatabaseListensOnLoopbackAndItsSocketOnly) {
  REQUIRE_DATABASE();
  PrivateDatabase db;
  std::string pid_text = read_file(db.dir() + "/mysqld.pid");
  pid_t pid = static_cast<pid_t>(std::stol(pid_text));
  std::set<std::string> inodes = socket_inodes(pid);

  char expected_port[8];
  std::snprintf(expected_port, sizeof expected_port, "%04X", db.port());
  EXPECT_EQ(listening("/proc/net/tcp", inodes),
            std::vector<std::string>{std::string("0100007F:") + expected_port})
      << "listening on IPv4 other than 127.0.0.1:" << db.port();
  EXPECT_EQ(listening("/proc/net/tcp6", inodes), std::vector<std::string>{}) << "listening on IPv6";

  std::string socket = db.env().at("ONTOLOGIE_DB_SOCKET");
  EXPECT_EQ(unix_paths(inodes), std::vector<std::string>{socket});
  struct stat socket_status;
  ASSERT_EQ(stat(socket.c_str(), &socket_status), 0);
  EXPECT_TRUE(S_ISSOCK(socket_status.st_mode));
}

}  // namespace
