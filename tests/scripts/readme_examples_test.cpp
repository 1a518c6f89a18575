// The console sessions of README.md, run as written: every ```console block
// runs in a bash of its own, in a folder laid out like the checkout (build,
// scripts, schema) while scripts/run serves from a run folder of its own, and
// must print what the block shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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

// scripts/run in the background; stopped as a user stops it, so that it
// stops its server and database too.
class RunScript {
 public:
  explicit RunScript(const Checkout& checkout) {
    ServerOptions options;
    options.program = testsupport::source_path("scripts/run");
    options.env = {{"ONTOLOGIE_RUN_DIR", (checkout.path() / ".run").string()},
                   {"ONTOLOGIE_BUILD_DIR", (checkout.path() / "build").string()}};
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
  RunScript run(checkout);
  ASSERT_TRUE(run.process().running()) << run.process().log();

  testsupport::EnvOverrides env = {{"ONTOLOGIE_KB_PORT", std::to_string(run.process().port())},
                                   {"ONTOLOGIE_KB_ADDRESS", testsupport::kUnset}};
  for (const char* name : {"HOST", "PORT", "SOCKET", "USER", "PASSWORD", "NAME"}) {
    env[std::string("ONTOLOGIE_DB_") + name] = testsupport::kUnset;
  }
  for (const Session& session : sessions) {
    SCOPED_TRACE("README.md:" + std::to_string(session.line));
    std::string script = "exec 2>&1\ncd '" + checkout.path().string() + "'\n" + session.script;
    testsupport::ProcessResult result =
        testsupport::run_program({"/bin/bash", "-c", script}, "", env);
    EXPECT_EQ(result.out, session.expected) << session.script;
    EXPECT_EQ(result.status, 0) << session.script;
  }
  EXPECT_TRUE(run.process().running()) << run.process().log();
}

}  // namespace
