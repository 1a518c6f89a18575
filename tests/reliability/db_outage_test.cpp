// The database stops while the server runs, and the tool is used meanwhile:
// every command gets its connection-failure reply, no server child dies, and
// once the database is back the next command succeeds on the same
// connection, without a restart. One private database, stopped and started
// by the tests here, so nothing else shares it.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/reliability/net_support.h"
#include "tests/reliability/private_database.h"
#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace {

using reliability::PrivateDatabase;
using testsupport::LineConnection;
using testsupport::ServerOptions;
using testsupport::ServerProcess;

const char* const kToolDatabase = "ontologie_tool";

class DatabaseOutage : public testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

  void SetUp() override {
    REQUIRE_DATABASE();
    if (db_ == nullptr) {
      db_ = new PrivateDatabase();
      // The tool's own database, which scripts/db may have made already.
      db_->admin_sql(std::string("CREATE DATABASE IF NOT EXISTS ") + kToolDatabase + ";");
    }
    db_->start();  // a test that failed half-way may have left it stopped
  }

  testsupport::ProcessResult tool(const std::vector<std::string>& words) {
    std::vector<std::string> argv = {testsupport::bin_path("ontcomm")};
    argv.insert(argv.end(), words.begin(), words.end());
    testsupport::EnvOverrides env = db_->env(kToolDatabase);
    // In a sanitizer build: the database library's own leak after a failed
    // connect is known; anything else still fails the run.
    env["LSAN_OPTIONS"] =
        "print_suppressions=0:suppressions=" +
        testsupport::source_path("tests/reliability/mysqlpp_failed_connect.lsan.supp");
    return testsupport::run_program(argv, "", env);
  }

  static PrivateDatabase* db_;
};

PrivateDatabase* DatabaseOutage::db_ = nullptr;

// Every command with the reply it gets when no connection can be made.
const std::vector<std::pair<std::string, std::string>> kServerCommandsWithoutDatabase = {
    {"insterm newterm", "error: unable to connect to db\n"},
    {"remterm cat", "error: no connection to db \n"},
    {"insrel animal cat", "error: unable to connect to db\n"},
    {"remrel animal cat", "error: could not connect to db\n"},
    {"general cat", "error: no connection to db\n"},
};

TEST_F(DatabaseOutage, ServerAnswersEveryCommandAndRecoversOnTheSameConnection) {
  ServerOptions options;
  options.env = db_->env();
  ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();

  LineConnection before(server.port());
  ASSERT_EQ(before.request("insterm animal"), "ok: term added\n");
  ASSERT_EQ(before.request("insterm cat"), "ok: term added\n");
  ASSERT_EQ(before.request("insrel animal cat"), "ok: relation added\n");
  // Followed by its connection: a count of children would also take in the
  // readiness probe's, which may still be exiting.
  const pid_t serving_before = server.child_serving(before);
  ASSERT_GT(serving_before, 0);

  db_->stop();
  LineConnection during(server.port());
  for (int round = 0; round < 2; ++round) {
    for (const auto& [request, reply] : kServerCommandsWithoutDatabase) {
      EXPECT_EQ(before.request(request), reply) << request;
      EXPECT_EQ(during.request(request), reply) << request;
    }
  }
  // Requests that name no command never needed the database.
  EXPECT_EQ(during.request("nonsense"), "error: error evaluating command\n");
  EXPECT_TRUE(server.running());
  EXPECT_EQ(server.child_serving(before), serving_before) << "a server child ended";
  const pid_t serving_during = server.child_serving(during);
  EXPECT_GT(serving_during, 0) << "a server child ended";

  db_->start();
  EXPECT_EQ(before.request("general cat"), "animal\n");
  EXPECT_EQ(during.request("insterm dog"), "ok: term added\n");
  EXPECT_EQ(before.request("insterm cat"), "error: term is already in kb\n");
  LineConnection after(server.port());
  EXPECT_EQ(after.request("insrel animal dog"), "ok: relation added\n");
  EXPECT_EQ(server.child_serving(before), serving_before);
  EXPECT_EQ(server.child_serving(during), serving_during);

  EXPECT_EQ(db_->query("SELECT Term FROM termy ORDER BY Term"),
            (testsupport::Rows{{"animal"}, {"cat"}, {"dog"}}));
  std::string log = server.settled_log();
  EXPECT_NE(log.find("Failed to connect to database"), std::string::npos) << log;
  EXPECT_EQ(reliability::crash_reports(log), "");
  EXPECT_EQ(log.find("str_echo:"), std::string::npos) << log;
}

TEST_F(DatabaseOutage, ToolReportsTheDatabaseErrorForEveryCommandAndRecovers) {
  ASSERT_EQ(tool({"newont"}).out, "#0 ok\n");
  ASSERT_EQ(tool({"insterm", "animal"}).out, "#0 ok\n");

  db_->stop();
  const std::vector<std::vector<std::string>> commands = {{"newont"},
                                                          {"insterm", "cat"},
                                                          {"remterm", "animal"},
                                                          {"insrel", "animal", "cat"},
                                                          {"remrel", "a", "b"},
                                                          {"gen", "animal"},
                                                          {"genall"},
                                                          {"quit"},
                                                          {"hello"},
                                                          {""}};
  for (const auto& command : commands) {
    testsupport::ProcessResult result = tool(command);
    EXPECT_EQ(result.out, "#2 : mysql db error\n") << command[0];
    EXPECT_EQ(result.err, "") << command[0];
    EXPECT_EQ(result.status, 0) << command[0];
  }

  db_->start();
  EXPECT_EQ(tool({"insterm", "cat"}).out, "#0 ok\n");
  EXPECT_EQ(tool({"insrel", "animal", "cat"}).out, "#0 ok\n");
  EXPECT_EQ(tool({"insterm", "animal"}).out, "#7 : term already exists\n");
}

}  // namespace
