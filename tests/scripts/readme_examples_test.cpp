// The console sessions of README.md, run as written: every ```console block
// runs in a bash of its own, in a folder laid out like the checkout (build,
// scripts, schema) while scripts/run serves from a run folder of its own, and
// must print what the block shows. The pages that scripts/run serves listen
// on a free port instead of 8420, which the blocks' addresses are moved to.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/server_process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

struct Session {
  int line = 0;          // of the opening fence in README.md
  std::string script;    // the commands, one after the other
  std::string expected;  // everything the block shows after its commands
};

// The WORD of a here-document (<<WORD, <<-WORD, <<'WORD') in a command, or
// nothing.
std::string here_document_end(const std::string& command) {
  std::size_t at = command.find("<<");
  if (at == std::string::npos) return "";
  at += 2;
  if (at < command.size() && command[at] == '-') ++at;
  if (at < command.size() && command[at] == '\'') ++at;
  std::size_t end = at;
  while (end < command.size() &&
         (std::isalpha(static_cast<unsigned char>(command[end])) || command[end] == '_')) {
    ++end;
  }
  return command.substr(at, end - at);
}

// A line "$ command" holds a command; a command with a here-document goes
// on up to the line that ends it. Every other line of the block is output.
std::vector<Session> console_sessions(std::istream& markdown) {
  std::vector<Session> sessions;
  std::string line, here_end;
  bool inside = false;
  for (int number = 1; std::getline(markdown, line); ++number) {
    if (!inside) {
      inside = line == "```console";
      if (inside) sessions.push_back(Session{number, "", ""});
      continue;
    }
    Session& session = sessions.back();
    if (!here_end.empty()) {
      session.script += line + "\n";
      if (line == here_end) here_end.clear();
    } else if (line == "```") {
      inside = false;
    } else if (line.rfind("$ ", 0) == 0) {
      session.script += line.substr(2) + "\n";
      here_end = here_document_end(line);
    } else {
      session.expected += line + "\n";
    }
  }
  return sessions;
}

// A folder that looks like the checkout to the examples, with a run folder
// of its own in place of .run.
class Checkout {
 public:
  Checkout() {
    char folder[] = "/tmp/ontologie-readme.XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    path_ = folder;
    fs::path build = fs::path(testsupport::bin_path("server")).parent_path().parent_path();
    fs::create_directory_symlink(build, path_ / "build");
    for (const char* part : {"scripts", "schema"}) {
      fs::create_directory_symlink(testsupport::source_path(part), path_ / part);
    }
  }
  ~Checkout() {
    if (!path_.empty()) fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The pages' address in the blocks, as README.md gives it.
const char kPagesAddress[] = "127.0.0.1:8420";

// The script with every kPagesAddress moved to port.
std::string with_pages_on(std::string script, int port) {
  const std::string moved = "127.0.0.1:" + std::to_string(port);
  for (std::size_t at = script.find(kPagesAddress); at != std::string::npos;
       at = script.find(kPagesAddress, at + moved.size())) {
    script.replace(at, std::strlen(kPagesAddress), moved);
  }
  return script;
}

// Whether port on 127.0.0.1 accepts a connection within timeout_ms.
bool accepts_within(int port, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int connection = testsupport::connect_to("127.0.0.1", port);
    if (connection >= 0) {
      close(connection);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// scripts/run in the background, its pages on web_port; stopped as a user
// stops it, so that it stops its server, its pages and database too.
class RunScript {
 public:
  RunScript(const Checkout& checkout, int web_port) {
    ServerOptions options;
    options.program = testsupport::source_path("scripts/run");
    options.env = {{"ONTOLOGIE_RUN_DIR", (checkout.path() / ".run").string()},
                   {"ONTOLOGIE_BUILD_DIR", (checkout.path() / "build").string()},
                   {"ONTOLOGIE_WEB_PORT", std::to_string(web_port)}};
    // A first start initialises the database.
    options.ready_timeout_ms = 300000;
    server_ = std::make_unique<ServerProcess>(options);
  }
  ~RunScript() {
    server_->signal(SIGTERM);
    server_->wait_exit(60000);
  }
  ServerProcess& process() { return *server_; }

 private:
  std::unique_ptr<ServerProcess> server_;
};

TEST(ReadmeExamples, EveryConsoleSessionPrintsWhatItShows) {
  std::ifstream readme(testsupport::source_path("README.md"));
  ASSERT_TRUE(readme.good());
  std::vector<Session> sessions = console_sessions(readme);
  ASSERT_FALSE(sessions.empty());

  Checkout checkout;
  ASSERT_FALSE(checkout.path().empty());
  const int web_port = testsupport::free_tcp_port();
  RunScript run(checkout, web_port);
  ASSERT_TRUE(run.process().running()) << run.process().log();
  // The pages start after the server.
  ASSERT_TRUE(accepts_within(web_port, 60000)) << run.process().log();

  testsupport::EnvOverrides env = {{"ONTOLOGIE_KB_PORT", std::to_string(run.process().port())},
                                   {"ONTOLOGIE_KB_ADDRESS", testsupport::kUnset}};
  for (const char* name : {"HOST", "PORT", "SOCKET", "USER", "PASSWORD", "NAME"}) {
    env[std::string("ONTOLOGIE_DB_") + name] = testsupport::kUnset;
  }
  for (const Session& session : sessions) {
    SCOPED_TRACE("README.md:" + std::to_string(session.line));
    std::string script = "exec 2>&1\ncd '" + checkout.path().string() + "'\n" +
                         with_pages_on(session.script, web_port);
    testsupport::ProcessResult result =
        testsupport::run_program({"/bin/bash", "-c", script}, "", env);
    EXPECT_EQ(result.out, session.expected) << session.script;
    EXPECT_EQ(result.status, 0) << session.script;
  }
  EXPECT_TRUE(run.process().running()) << run.process().log();
}

}  // namespace
