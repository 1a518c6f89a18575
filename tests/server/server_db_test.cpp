// The knowledge-base commands over TCP, against a server on a throw-away
// database: every reply, the log lines, and what ends up in the tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::LineConnection;
using testsupport::Rows;
using testsupport::ServerOptions;
using testsupport::ServerProcess;
using testsupport::TestDatabase;

class KnowledgeBase : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<TestDatabase>();
    db_->apply_server_schema();
    ServerOptions options;
    options.env = db_->env();
    server_ = std::make_unique<ServerProcess>(options);
    ASSERT_TRUE(server_->running()) << server_->log();
    connection_ = std::make_unique<LineConnection>(server_->port());
  }

  std::string request(const std::string& line) { return connection_->request(line); }

  // Sends the request and returns its reply and the log lines it caused;
  // last_line is the last of them, and marks when they are all there.
  std::pair<std::string, std::string> logged(const std::string& line,
                                             const std::string& last_line) {
    // Lines of the previous request may still be on their way from the pipe.
    size_t offset = server_->settled_log(100).size();
    std::string reply = request(line);
    server_->wait_for_log(last_line, 5000, offset);
    return {reply, server_->log().substr(offset)};
  }

  Rows terms() { return db_->query("SELECT ID_Termu, Term FROM termy ORDER BY ID_Termu"); }
  Rows relations() { return db_->query("SELECT * FROM relacje ORDER BY ID_Termu1, ID_Termu2"); }

  // Runs a session of requests and expected replies.
  void expect_session(const std::vector<std::pair<std::string, std::string>>& steps) {
    for (const auto& [line, reply] : steps) EXPECT_EQ(request(line), reply) << line;
  }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<LineConnection> connection_;
};

TEST_F(KnowledgeBase, AddingTermsLogsLookupStatementAndCount) {
  auto [reply, log] = logged("insterm cat", "\n1\n");
  EXPECT_EQ(reply, "ok: term added\n");
  EXPECT_EQ(log,
            "cmd: 1\nRetrieved rows but no match\n"
            "INSERT INTO termy (ID_Termu, Term) VALUES ('', 'cat')\n1\n");
  std::tie(reply, log) = logged("insterm 'cat'", "Tried to add existing term\n");
  EXPECT_EQ(reply, "error: term is already in kb\n");
  EXPECT_EQ(log, "cmd: 1\nTried to add existing term\n");
  expect_session({{"insterm Cat", "ok: term added\n"}, {"insterm '2cat'", "ok: term added\n"}});
  EXPECT_EQ(terms(), (Rows{{"1", "cat"}, {"2", "Cat"}, {"3", "2cat"}}));
}

TEST_F(KnowledgeBase, TermsUpToTheLimitAreStoredLongerOnesAreNot) {
  std::string longest(78, 'L');
  auto [reply, log] = logged("insterm " + longest, "\n1\n");
  EXPECT_EQ(reply, "ok: term added\n");
  std::string statement = "INSERT INTO termy (ID_Termu, Term) VALUES ('', '" + longest + "')";
  EXPECT_EQ(statement.size(), 128u);
  EXPECT_NE(log.find("\n" + statement + "\n"), std::string::npos) << log;
  expect_session({
      {"insterm " + longest + "x", "error: term is longer than 78 characters\n"},
      {"insterm " + std::string(300, 'y'), "error: term is longer than 78 characters\n"},
      {"insrel " + longest + " " + std::string(79, 'z'),
       "error: term is longer than 78 characters\n"},
      {"insterm short", "ok: term added\n"},
      {"insrel " + longest + " short", "ok: relation added\n"},
      {"general short", longest + "\n"},
      {"remterm " + longest, "ok: term deleted\n"},
  });
  EXPECT_EQ(terms(), (Rows{{"2", "short"}}));
}

TEST_F(KnowledgeBase, RemovingATermRemovesItsRelationsOnBothSides) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insterm kitten", "ok: term added\n"},
                  {"insterm dog", "ok: term added\n"},
                  {"insrel animal cat", "ok: relation added\n"},
                  {"insrel cat kitten", "ok: relation added\n"},
                  {"insrel animal dog", "ok: relation added\n"}});
  auto [reply, log] = logged("remterm cat", "DELETE FROM termy WHERE ID_Termu=2\n1\n");
  EXPECT_EQ(reply, "ok: term deleted\n");
  EXPECT_EQ(log,
            "cmd: 2\nDELETE FROM relacje WHERE ID_Termu1=2 OR ID_Termu2=2\n2\n"
            "DELETE FROM termy WHERE ID_Termu=2\n1\n");
  EXPECT_EQ(relations(), (Rows{{"1", "4"}}));

  std::tie(reply, log) = logged("remterm kitten", "DELETE FROM termy WHERE ID_Termu=3\n1\n");
  EXPECT_EQ(reply, "ok: term deleted\n");
  EXPECT_EQ(log,
            "cmd: 2\nDELETE FROM relacje WHERE ID_Termu1=3 OR ID_Termu2=3\n"
            "Unable to delete relations from kb\nDELETE FROM termy WHERE ID_Termu=3\n1\n");

  std::tie(reply, log) = logged("remterm kitten", "Tried to remove not existing term\n");
  EXPECT_EQ(reply, "error: term is not in kb\n");
  EXPECT_EQ(log, "cmd: 2\nRetrieved rows but no match\nTried to remove not existing term\n");
  EXPECT_EQ(terms(), (Rows{{"1", "animal"}, {"4", "dog"}}));
}

TEST_F(KnowledgeBase, RelationsAreAddedOnceAndRemoved) {
  expect_session({{"insterm animal", "ok: term added\n"}, {"insterm cat", "ok: term added\n"}});
  auto [reply, log] = logged("insrel animal cat", "\n1\n");
  EXPECT_EQ(reply, "ok: relation added\n");
  EXPECT_EQ(log, "cmd: 3\nINSERT INTO relacje (ID_Termu1, ID_Termu2) VALUES(1, 2)\n1\n");
  expect_session({
      {"insrel animal cat", "error: unable to add a new record\n"},
      {"insrel animal cow", "error: could not add relation\n"},
      {"insrel cow cat", "error: could not add relation\n"},
      {"insrel cat animal", "ok: relation added\n"},
      {"remrel animal cow", "error: could not delete relation\n"},
      {"remrel cow animal", "error: could not delete relation\n"},
  });
  EXPECT_EQ(relations(), (Rows{{"1", "2"}, {"2", "1"}}));

  std::tie(reply, log) = logged("remrel animal cat", "\n1\n");
  EXPECT_EQ(reply, "ok: relation deleted\n");
  EXPECT_EQ(log, "cmd: 4\nDELETE FROM relacje WHERE ID_Termu1=1 AND ID_Termu2=2\n1\n");
  std::tie(reply, log) = logged("remrel animal cat", "Unable to delete from kb\n");
  EXPECT_EQ(reply, "error: unable to delete this record\n");
  EXPECT_EQ(log,
            "cmd: 4\nDELETE FROM relacje WHERE ID_Termu1=1 AND ID_Termu2=2\n"
            "Unable to delete from kb\n");
  EXPECT_EQ(relations(), (Rows{{"2", "1"}}));
}

TEST_F(KnowledgeBase, GeneralNamesOneDirectGeneralisationOnOneLine) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm pet", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insterm kitten", "ok: term added\n"},
                  {"insrel cat kitten", "ok: relation added\n"}});
  auto [reply, log] = logged("general kitten", "WHERE ID_Termu2=4\n");
  EXPECT_EQ(reply, "cat\n");
  EXPECT_EQ(log, "cmd: 5\nSELECT * FROM relacje WHERE ID_Termu2=4\n");

  expect_session(
      {{"insrel animal cat", "ok: relation added\n"}, {"insrel pet cat", "ok: relation added\n"}});
  std::string two = request("general cat");
  EXPECT_TRUE(two == "animal\n" || two == "pet\n") << two;
  EXPECT_EQ(request(""), "error: error evaluating command\n");  // nothing else was sent

  std::tie(reply, log) = logged("general animal", "WHERE ID_Termu2=1\n");
  EXPECT_EQ(reply, "ok: term has no generalisation\n");
  std::tie(reply, log) = logged("general cow", "Tried to generalize not existing term\n");
  EXPECT_EQ(reply, "error: term is not in kb\n");
  EXPECT_EQ(log, "cmd: 5\nRetrieved rows but no match\nTried to generalize not existing term\n");
}

TEST_F(KnowledgeBase, AGeneralisationNoLongerStoredNamesNothing) {
  expect_session({{"insterm cat", "ok: term added\n"}});
  db_->exec("INSERT INTO relacje VALUES (40, 1)");
  EXPECT_EQ(request("general cat"), "ok: term has no generalisation\n");
  db_->exec("INSERT INTO termy VALUES (30, 'animal')");
  db_->exec("INSERT INTO relacje VALUES (30, 1)");
  EXPECT_EQ(request("general cat"), "animal\n");
}

TEST_F(KnowledgeBase, StatementsThatFailBecomeErrorReplies) {
  expect_session({{"insterm animal", "ok: term added\n"}, {"insterm cat", "ok: term added\n"}});
  db_->exec(
      "CREATE TRIGGER keep_terms BEFORE DELETE ON termy FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'");
  EXPECT_EQ(request("remterm cat"), "error: unable to delete this record\n");
  db_->exec("DROP TRIGGER keep_terms");

  db_->exec("DROP TABLE relacje");
  auto [reply, log] = logged("general cat", "Failed to query DB\n");
  EXPECT_EQ(reply, "error: query failed\n");
  EXPECT_EQ(log, "cmd: 5\nSELECT * FROM relacje WHERE ID_Termu2=2\nFailed to query DB\n");
  expect_session({{"insrel animal cat", "error: unable to add a new record\n"},
                  {"remrel animal cat", "error: unable to delete this record\n"},
                  {"remterm cat", "ok: term deleted\n"}});

  db_->exec("DROP TABLE termy");
  std::tie(reply, log) = logged("insterm cow", "Unable to add to kb\n");
  EXPECT_EQ(reply, "error: unable to add this record\n");
  EXPECT_EQ(log,
            "cmd: 1\nFailed to query database\nINSERT INTO termy (ID_Termu, Term) VALUES ('', "
            "'cow')\nFailed to query database\nUnable to add to kb\n");
}

TEST_F(KnowledgeBase, ConcurrentAddsOfOneTermStoreItOnce) {
  const int clients = 8;
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (int i = 0; i < clients; ++i) {
    connections.push_back(std::make_unique<LineConnection>(server_->port()));
  }
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (auto& connection : connections) {
    threads.emplace_back([&connection, &added] {
      std::string reply = connection->request("insterm race");
      if (reply == "ok: term added\n") {
        ++added;
      } else {
        EXPECT_TRUE(reply == "error: term is already in kb\n" ||
                    reply == "error: unable to add this record\n")
            << reply;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(added.load(), 1);
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy WHERE Term='race'"), (Rows{{"1"}}));
}

TEST_F(KnowledgeBase, SeveralClientsWorkAtOnceAndThePasswordIsNeverLogged) {
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (int i = 0; i < 4; ++i) {
    connections.push_back(std::make_unique<LineConnection>(server_->port()));
  }
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < connections.size(); ++i) {
      std::string term = "t" + std::to_string(i) + "r" + std::to_string(round);
      EXPECT_EQ(connections[i]->request("insterm " + term), "ok: term added\n") << term;
    }
  }
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy"), (Rows{{"12"}}));
  const char* password = std::getenv("ONTOLOGIE_DB_PASSWORD");
  if (password != nullptr && password[0] != '\0') {
    EXPECT_EQ(server_->settled_log().find(password), std::string::npos);
  }
}

}  // namespace
