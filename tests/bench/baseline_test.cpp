// The benchmark's baseline, which does the server's commands straight
// against the database, beside the server itself: the same requests on two
// fresh databases of the server's layout get the same replies, byte for
// byte, and leave the same rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/loadgen/db_settings.h"
#include "bench/loadgen/kb_direct.h"
#include "bench/loadgen/kb_socket.h"
#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace {

using loadgen::Command;
using testsupport::Rows;
using testsupport::TestDatabase;

// Every reply of every command, each in the order that reaches it.
const loadgen::Request kRequests[] = {
    {Command::INSTERM, "animal", "", ""},
    {Command::INSTERM, "animal", "", ""},  // already stored
    {Command::INSTERM, "dog", "", ""},
    {Command::GENERAL, "dog", "", ""},  // no generalisation
    {Command::INSREL, "animal", "dog", ""},
    {Command::INSREL, "animal", "dog", ""},  // the relation is stored: refused
    {Command::INSREL, "animal", "cat", ""},  // a term is missing
    {Command::GENERAL, "dog", "", ""},
    {Command::GENERAL, "cat", "", ""},
    {Command::REMREL, "animal", "dog", ""},
    {Command::REMREL, "animal", "dog", ""},  // nothing to delete
    {Command::REMREL, "cat", "dog", ""},
    {Command::INSREL, "dog", "animal", ""},
    {Command::INSTERM, "cat", "", ""},
    {Command::INSREL, "cat", "dog", ""},
    {Command::REMTERM, "dog", "", ""},  // with its relations, general and specific
    {Command::REMTERM, "dog", "", ""},
    {Command::INSTERM, std::string(78, 'x'), "", ""},
    {Command::GENERAL, std::string(78, 'x'), "", ""},
};

struct Outcome {
  std::vector<std::string> replies;
  Rows terms;
  Rows relations;
};

// The server's tables without their foreign keys, so that the relations
// remterm deletes with its own statement show in the rows instead of going
// by the cascade.
void make_tables(TestDatabase& db) {
  db.apply_server_schema();
  db.exec("ALTER TABLE relacje DROP FOREIGN KEY general_term, DROP FOREIGN KEY specific_term");
}

Outcome run_all(loadgen::Executor& executor, TestDatabase& db) {
  Outcome outcome;
  for (const loadgen::Request& request : kRequests) {
    std::string reply, error;
    EXPECT_TRUE(executor.run(request, &reply, &error)) << request.line() << error;
    outcome.replies.push_back(request.line() + "-> " + reply);
  }
  outcome.terms = db.query("SELECT ID_Termu, Term FROM termy ORDER BY ID_Termu");
  outcome.relations = db.query("SELECT ID_Termu1, ID_Termu2 FROM relacje ORDER BY 1, 2");
  return outcome;
}

TEST(Baseline, GivesTheServersRepliesAndLeavesItsRows) {
  REQUIRE_DATABASE();
  TestDatabase served;
  make_tables(served);
  testsupport::ServerOptions options;
  options.env = served.env();
  testsupport::ServerProcess server(options);
  ASSERT_TRUE(server.running()) << server.log();
  loadgen::KbSocket socket(server.port(), 10);
  Outcome from_server = run_all(socket, served);

  TestDatabase direct;
  make_tables(direct);
  loadgen::DbTarget target = loadgen::target_from_environment();
  std::string name = direct.name();
  target.where.database = name.c_str();
  loadgen::KbDirect baseline(target);
  Outcome from_baseline = run_all(baseline, direct);

  EXPECT_EQ(from_baseline.replies, from_server.replies);
  EXPECT_EQ(from_baseline.terms, from_server.terms);
  EXPECT_EQ(from_baseline.relations, from_server.relations);
  EXPECT_FALSE(from_server.terms.empty());
}

}  // namespace
