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
#include "tests/support/record.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::LineConnection;
using testsupport::Record;
using testsupport::Rows;
using testsupport::ServerOptions;
using testsupport::ServerProcess;
using testsupport::TestDatabase;

// Every test runs on tables without the record of changes and on tables
// with it: the triggers must change no reply, log line or table.
class KnowledgeBase : public testing::TestWithParam<Record> {
 protected:
  // Each step needs the one before it: the tables must exist before the triggers are put on them,
  // both must be there before the server starts, and the connection needs the port of a running
  // server. The server learns of the database only through the environment taken from db_.
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<TestDatabase>();
    db_->apply_server_schema();
    if (GetParam() == Record::on) testsupport::start_record(*db_);
    ServerOptions options;
    options.env = db_->env();
    server_ = std::make_unique<ServerProcess>(options);
    ASSERT_TRUE(server_->running()) << server_->log();
    connection_ = std::make_unique<LineConnection>(server_->port());
  }

  // Uses the fixture's one connection, so requests made here run one after another in one session.
  // A test that needs a second client at the same time opens its own LineConnection.
  std::string request(const std::string& line) { return connection_->request(line); }

  // Sends the request and returns its reply and the log lines it caused;
  // last_line is the last of them, and marks when they are all there.
  std::pair<std::string, std::string> logged(const std::string& line,
                                             const std::string& last_line) {
    // Lines of the previous request may still be on their way from the pipe.
    size_t offset = server_->settled_log(100).size();
    // The offset is taken before the request goes out, so everything the request logs lies behind
    // it.
    std::string reply = request(line);
    // The search starts at the offset, or the same line from an earlier request would end the wait
    // too soon. The result is not checked here: a line that never comes shows when the caller
    // compares the log.
    server_->wait_for_log(last_line, 5000, offset);
    return {reply, server_->log().substr(offset)};
  }

  // Terms in the order they were added, and relations as pairs of terms:
  // the identifiers are the database's choice (a cluster hands them out in
  // steps of its size), so a test names them only through id().
  Rows terms() { return db_->query("SELECT Term FROM termy ORDER BY ID_Termu"); }
  // The inner joins drop a relation whose term is missing on either side. A test that looks for
  // such rows has to query relacje itself, as the race test below does.
  Rows relations() {
    return db_->query(
        "SELECT g.Term, s.Term FROM relacje r JOIN termy g ON g.ID_Termu = r.ID_Termu1 "
        "JOIN termy s ON s.ID_Termu = r.ID_Termu2 ORDER BY g.Term, s.Term");
  }
  // Works only while the term is stored, so a test that removes a term reads its identifier first.
  // Without exactly one row the result is a text that equals no identifier and explains itself in
  // the failed comparison. The term goes into the SQL as it is, so it must not contain a quote.
  std::string id(const std::string& term) {
    Rows rows = db_->query("SELECT ID_Termu FROM termy WHERE Term = '" + term + "'");
    return rows.size() == 1 ? rows[0][0] : "(no single row for " + term + ")";
  }

  // Runs a session of requests and expected replies.
  void expect_session(const std::vector<std::pair<std::string, std::string>>& steps) {
    // Steps run in order on the same connection. A wrong reply does not stop the session, so later
    // steps still run and may fail as a consequence of the first one.
    for (const auto& [line, reply] : steps) EXPECT_EQ(request(line), reply) << line;
  }

  // Members are destroyed in reverse order: the connection closes first, then the server goes, and
  // the database it uses goes last. Reordering these three would change that.
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<LineConnection> connection_;
};

TEST_P(KnowledgeBase, AddingTermsLogsLookupStatementAndCount) {
  // The marker has a line feed on both sides, so it matches a line that is just the count 1 and
  // not the end of "cmd: 1".
  auto [reply, log] = logged("insterm cat", "\n1\n");
  EXPECT_EQ(reply, "ok: term added\n");
  // The lookup that precedes the insert finds no such term and says so, then the statement is
  // logged as sent, then the number of rows it added.
  EXPECT_EQ(log,
            "cmd: 1\nRetrieved rows but no match\n"
            "INSERT INTO termy (ID_Termu, Term) VALUES ('', 'cat')\n1\n");
  // The quotes are not part of the term: 'cat' is the cat stored above, so the lookup ends the
  // command and no INSERT is logged.
  std::tie(reply, log) = logged("insterm 'cat'", "Tried to add existing term\n");
  EXPECT_EQ(reply, "error: term is already in kb\n");
  EXPECT_EQ(log, "cmd: 1\nTried to add existing term\n");
  // Terms differ by case, so Cat is stored beside cat.
  expect_session({{"insterm Cat", "ok: term added\n"}, {"insterm '2cat'", "ok: term added\n"}});
  EXPECT_EQ(terms(), (Rows{{"cat"}, {"Cat"}, {"2cat"}}));
}

TEST_P(KnowledgeBase, TermsUpToTheLimitAreStoredLongerOnesAreNot) {
  // 78 characters is the longest term accepted; the cases below go one over it, and far over it.
  std::string longest(78, 'L');
  auto [reply, log] = logged("insterm " + longest, "\n1\n");
  EXPECT_EQ(reply, "ok: term added\n");
  std::string statement = "INSERT INTO termy (ID_Termu, Term) VALUES ('', '" + longest + "')";
  // The text before the term has 48 characters and the text after it 2, so the longest term gives
  // 48 + 78 + 2 = 128.
  EXPECT_EQ(statement.size(), 128u);
  // Looks for the statement as a whole line, so one cut short at the end would not match.
  EXPECT_NE(log.find("\n" + statement + "\n"), std::string::npos) << log;
  // The limit holds for either argument of insrel, here the second with 79 characters. A term of
  // exactly 78 must also work as an argument of insrel and remterm and come back whole from
  // general.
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
  EXPECT_EQ(terms(), (Rows{{"short"}}));
}

TEST_P(KnowledgeBase, RemovingATermRemovesItsRelationsOnBothSides) {
  // Builds animal over cat over kitten, and animal over dog: the first argument of insrel is the
  // general term. That puts cat on the specific side of one relation and on the general side of
  // another.
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insterm kitten", "ok: term added\n"},
                  {"insterm dog", "ok: term added\n"},
                  {"insrel animal cat", "ok: relation added\n"},
                  {"insrel cat kitten", "ok: relation added\n"},
                  {"insrel animal dog", "ok: relation added\n"}});
  // Read now, because id() finds nothing once the terms are removed.
  std::string cat = id("cat"), kitten = id("kitten");
  // The marker names the second DELETE together with its count, so the wait cannot end at the
  // lines of the first one.
  auto [reply, log] = logged("remterm cat", "DELETE FROM termy WHERE ID_Termu=" + cat + "\n1\n");
  EXPECT_EQ(reply, "ok: term deleted\n");
  // The 2 counts the relations that went with cat, animal-cat and cat-kitten; the 1 counts the
  // term. Relations go first, then the term.
  EXPECT_EQ(log, "cmd: 2\nDELETE FROM relacje WHERE ID_Termu1=" + cat + " OR ID_Termu2=" + cat +
                     "\n2\nDELETE FROM termy WHERE ID_Termu=" + cat + "\n1\n");
  EXPECT_EQ(relations(), (Rows{{"animal", "dog"}}));

  // The only relation of kitten went with cat, so this time the first DELETE matches no row. That
  // is logged but does not stop the command: the term is still deleted and the reply is the same.
  std::tie(reply, log) =
      logged("remterm kitten", "DELETE FROM termy WHERE ID_Termu=" + kitten + "\n1\n");
  EXPECT_EQ(reply, "ok: term deleted\n");
  EXPECT_EQ(log,
            "cmd: 2\nDELETE FROM relacje WHERE ID_Termu1=" + kitten + " OR ID_Termu2=" + kitten +
                "\nUnable to delete relations from kb\nDELETE FROM termy WHERE ID_Termu=" + kitten +
                "\n1\n");

  std::tie(reply, log) = logged("remterm kitten", "Tried to remove not existing term\n");
  EXPECT_EQ(reply, "error: term is not in kb\n");
  EXPECT_EQ(log, "cmd: 2\nRetrieved rows but no match\nTried to remove not existing term\n");
  EXPECT_EQ(terms(), (Rows{{"animal"}, {"dog"}}));
  // One entry for each command that changed the tables, a remterm's
  // relations in its own.
  if (GetParam() == Record::on) {
    // In the order of the commands: four insterm count in the first field, three insrel in the
    // third. Removing cat gives one term and two relations, 0/1/0/2, and removing kitten one term
    // and none, 0/1/0/0. The last remterm changed nothing and has no entry, which leaves 4 + 3 + 2
    // = 9.
    EXPECT_EQ(testsupport::entries_since_start(*db_), (Rows{{"1/0/0/0"},
                                                            {"1/0/0/0"},
                                                            {"1/0/0/0"},
                                                            {"1/0/0/0"},
                                                            {"0/0/1/0"},
                                                            {"0/0/1/0"},
                                                            {"0/0/1/0"},
                                                            {"0/1/0/2"},
                                                            {"0/1/0/0"}}));
  }
}

TEST_P(KnowledgeBase, RelationsAreAddedOnceAndRemoved) {
  expect_session({{"insterm animal", "ok: term added\n"}, {"insterm cat", "ok: term added\n"}});
  auto [reply, log] = logged("insrel animal cat", "\n1\n");
  EXPECT_EQ(reply, "ok: relation added\n");
  const std::string animal = id("animal"), cat = id("cat");
  // When both terms are found the lookups log nothing, so the statement follows the command line
  // directly.
  EXPECT_EQ(log, "cmd: 3\nINSERT INTO relacje (ID_Termu1, ID_Termu2) VALUES(" + animal + ", " +
                     cat + ")\n1\n");
  // The two errors come from different steps: a pair already stored is refused when it is
  // inserted, a missing term already at its lookup. Direction counts, so cat-animal is a new
  // relation beside animal-cat.
  expect_session({
      {"insrel animal cat", "error: unable to add a new record\n"},
      {"insrel animal cow", "error: could not add relation\n"},
      {"insrel cow cat", "error: could not add relation\n"},
      {"insrel cat animal", "ok: relation added\n"},
      {"remrel animal cow", "error: could not delete relation\n"},
      {"remrel cow animal", "error: could not delete relation\n"},
  });
  EXPECT_EQ(relations(), (Rows{{"animal", "cat"}, {"cat", "animal"}}));

  std::tie(reply, log) = logged("remrel animal cat", "\n1\n");
  EXPECT_EQ(reply, "ok: relation deleted\n");
  // Both attempts below send this same statement; only the number of rows it matches differs, one
  // and then none.
  const std::string deletion =
      "DELETE FROM relacje WHERE ID_Termu1=" + animal + " AND ID_Termu2=" + cat + "\n";
  EXPECT_EQ(log, "cmd: 4\n" + deletion + "1\n");
  std::tie(reply, log) = logged("remrel animal cat", "Unable to delete from kb\n");
  EXPECT_EQ(reply, "error: unable to delete this record\n");
  EXPECT_EQ(log, "cmd: 4\n" + deletion + "Unable to delete from kb\n");
  EXPECT_EQ(relations(), (Rows{{"cat", "animal"}}));
}

TEST_P(KnowledgeBase, GeneralNamesOneDirectGeneralisationOnOneLine) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm pet", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insterm kitten", "ok: term added\n"},
                  {"insrel cat kitten", "ok: relation added\n"}});
  // general logs no count after its SELECT, so the end of the statement itself is the marker.
  auto [reply, log] = logged("general kitten", "WHERE ID_Termu2=" + id("kitten") + "\n");
  EXPECT_EQ(reply, "cat\n");
  EXPECT_EQ(log, "cmd: 5\nSELECT * FROM relacje WHERE ID_Termu2=" + id("kitten") + "\n");

  expect_session(
      {{"insrel animal cat", "ok: relation added\n"}, {"insrel pet cat", "ok: relation added\n"}});
  std::string two = request("general cat");
  // The query has no ORDER BY, so either of the two generalisations is a right answer, but only
  // one of them.
  EXPECT_TRUE(two == "animal\n" || two == "pet\n") << two;
  // Had general sent a second line, it would be read here in place of the reply to the empty
  // request.
  EXPECT_EQ(request(""), "error: error evaluating command\n");  // nothing else was sent

  // A stored term without a generalisation is an ok reply; only a term that is not stored, as cow
  // below, is an error.
  std::tie(reply, log) = logged("general animal", "WHERE ID_Termu2=" + id("animal") + "\n");
  EXPECT_EQ(reply, "ok: term has no generalisation\n");
  std::tie(reply, log) = logged("general cow", "Tried to generalize not existing term\n");
  EXPECT_EQ(reply, "error: term is not in kb\n");
  EXPECT_EQ(log, "cmd: 5\nRetrieved rows but no match\nTried to generalize not existing term\n");
}

TEST_P(KnowledgeBase, AGeneralisationNoLongerStoredNamesNothing) {
  expect_session({{"insterm cat", "ok: term added\n"}});
  // Tables made before the foreign keys may hold such a row.
  db_->exec("SET SESSION foreign_key_checks = 0");
  // The general side is the highest identifier plus 10, which no term has: if cat has 5, the row
  // is (15, 5). It can go in only because the checks were switched off for this session just
  // before.
  db_->exec("INSERT INTO relacje SELECT MAX(ID_Termu) + 10, MAX(ID_Termu) FROM termy");
  // The relation row is found, but its general term is not, and the reply is the same as with no
  // relation at all.
  EXPECT_EQ(request("general cat"), "ok: term has no generalisation\n");
  db_->exec("INSERT INTO termy (Term) VALUES ('animal')");
  db_->exec("INSERT INTO relacje VALUES (" + id("animal") + ", " + id("cat") + ")");
  // The row without a term is still there beside the good one, so general has to pass over it to
  // reach animal.
  EXPECT_EQ(request("general cat"), "animal\n");
}

TEST_P(KnowledgeBase, StatementsThatFailBecomeErrorReplies) {
  expect_session({{"insterm animal", "ok: term added\n"}, {"insterm cat", "ok: term added\n"}});
  // Refuses each DELETE on termy, so remterm gets as far as its second statement and fails there.
  db_->exec(
      "CREATE TRIGGER keep_terms BEFORE DELETE ON termy FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'");
  EXPECT_EQ(request("remterm cat"), "error: unable to delete this record\n");
  db_->exec("DROP TRIGGER keep_terms");

  const std::string cat = id("cat");
  db_->exec("DROP TABLE relacje");
  auto [reply, log] = logged("general cat", "doesn't exist\n");
  EXPECT_EQ(reply, "error: query failed\n");
  EXPECT_EQ(log, "cmd: 5\nSELECT * FROM relacje WHERE ID_Termu2=" + cat +
                     "\nFailed to query DB\nTable '" + db_->name() + ".relacje' doesn't exist\n");
  // A missing table fails the statement without breaking the connection, so the replies are those
  // of a refused record, not of an unreachable database.
  expect_session({{"insrel animal cat", "error: unable to add a new record\n"},
                  {"remrel animal cat", "error: unable to delete this record\n"}});
  // The record's trigger that takes a term's relations with it before the
  // term goes needs relacje, so with the record on the term stays.
  EXPECT_EQ(request("remterm cat"), GetParam() == Record::on
                                        ? "error: unable to delete this record\n"
                                        : "ok: term deleted\n");
}

// A statement refused for a lock conflict is sent again; when the conflict
// lasts, the command fails as one the database could not serve, not with
// the reply that blames the data.
TEST_P(KnowledgeBase, ALockConflictIsRetriedThenAnsweredAsADatabaseFailure) {
  expect_session({{"insterm animal", "ok: term added\n"}, {"insterm cat", "ok: term added\n"}});
  // A case lets the given number of inserts into the table fail with the given MySQL error, 1213
  // for a deadlock or 1205 for a lock wait timeout. 1000 refusals are far more than the retries
  // allowed below, so they stand for a conflict that does not end.
  const struct {
    const char* table;
    unsigned error;
    int refusals;
    const char* request;
    const char* reply;
  } cases[] = {
      {"termy", 1213, 1, "insterm dog", "ok: term added\n"},
      {"termy", 1205, 3, "insterm cow", "ok: term added\n"},
      {"relacje", 1213, 2, "insrel animal cat", "ok: relation added\n"},
      {"termy", 1213, 1000, "insterm bird", "error: unable to connect to db\n"},
      {"termy", 1205, 1000, "insterm fish", "error: unable to connect to db\n"},
      {"relacje", 1213, 1000, "insrel animal dog", "error: unable to connect to db\n"},
  };
  for (const auto& c : cases) {
    db_->refuse_inserts(c.table, c.error, c.refusals);
    // A command that gets through ends its log with the count, one that gives up with the
    // connection warning; waiting for the wrong one would run into the timeout.
    auto [reply, log] =
        logged(c.request, c.refusals < 1000 ? "\n1\n" : "Unable to connect to db\n");
    EXPECT_EQ(reply, c.reply) << c.request;
    // The conflict that outlasted the retries is named in the log.
    if (c.refusals >= 1000) {
      EXPECT_NE(log.find("Failed to query database\nlock conflict\nUnable to connect to db\n"),
                std::string::npos)
          << log;
    }
    int attempts = db_->insert_attempts();
    if (c.refusals < 1000) {
      // Each refusal costs one attempt and the last attempt succeeds: 3 refusals make 4 attempts.
      // More would mean that a statement was sent again after it had succeeded.
      EXPECT_EQ(attempts, c.refusals + 1) << c.request;
    } else {
      // Pins down that there is a retry and that it ends, without fixing the number: 2 to 10
      // attempts pass.
      EXPECT_GT(attempts, 1) << c.request;
      EXPECT_LE(attempts, 10) << c.request;
    }
  }
  // dog and cow got through after their retries; bird and fish left nothing behind.
  EXPECT_EQ(terms(), (Rows{{"animal"}, {"cat"}, {"dog"}, {"cow"}}));
  EXPECT_EQ(relations(), (Rows{{"animal", "cat"}}));
}

// The relation query of general too: a lock conflict on it that outlasts
// the retries says nothing about the relations.
TEST_P(KnowledgeBase, ALockConflictOnTheRelationQueryIsADatabaseFailure) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insrel animal cat", "ok: relation added\n"}});
  // The table moves aside so that a view can take its name. termy stays as it is, so the lookup of
  // cat succeeds and only the relation query meets the conflict.
  db_->exec("RENAME TABLE relacje TO relacje_away");
  db_->exec(
      "CREATE FUNCTION refuse_read() RETURNS INT BEGIN SIGNAL SQLSTATE '40001' SET "
      "MYSQL_ERRNO = 1205, MESSAGE_TEXT = 'lock conflict'; RETURN 1; END");
  // Reading the view calls the function in its WHERE clause, which raises the error, so the
  // server's own SELECT fails without a second session holding locks.
  db_->exec("CREATE VIEW relacje AS SELECT * FROM relacje_away WHERE refuse_read() = 1");
  auto [reply, log] = logged("general cat", "Unable to connect to db\n");
  EXPECT_EQ(reply, "error: no connection to db\n");
  EXPECT_NE(log.find("\nlock conflict\nUnable to connect to db\n"), std::string::npos) << log;
  // The view has to go first, since the table takes back the same name. The request after that
  // shows that the session still works and the relation was kept.
  db_->exec("DROP VIEW relacje");
  db_->exec("RENAME TABLE relacje_away TO relacje");
  EXPECT_EQ(request("general cat"), "animal\n");
}

// A lookup that the database refuses says nothing about the data: every
// command answers as when it cannot connect, never that a term is missing.
TEST_P(KnowledgeBase, ARefusedLookupGetsTheConnectionFailureReply) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insrel animal cat", "ok: relation added\n"}});
  db_->exec("RENAME TABLE termy TO termy_away");
  // The wording differs by command, and the reply of remterm has a space before its line feed; the
  // comparison is exact.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"insterm cow", "error: unable to connect to db\n"},
      {"remterm cat", "error: no connection to db \n"},
      {"insrel cat animal", "error: unable to connect to db\n"},
      {"remrel animal cat", "error: could not connect to db\n"},
      {"general cat", "error: no connection to db\n"},
  };
  for (const auto& [line, expected] : cases) {
    auto [reply, log] = logged(line, "Unable to connect to db\n");
    EXPECT_EQ(reply, expected) << line;
    // Cuts off the first line, "cmd: " and the code, which differs from case to case; the rest
    // must be the same for all five. No statement on the data appears, so the command ended at its
    // lookup.
    EXPECT_EQ(log.substr(log.find('\n') + 1),
              "Failed to query database\nTable '" + db_->name() +
                  ".termy' doesn't exist\nUnable to connect to db\n")
        << line;
  }
  db_->exec("RENAME TABLE termy_away TO termy");
  EXPECT_EQ(terms(), (Rows{{"animal"}, {"cat"}}));
  EXPECT_EQ(relations(), (Rows{{"animal", "cat"}}));
}

// The connection breaks in the middle of a command, after its lookups: the
// trigger kills the session as its statement runs.
TEST_P(KnowledgeBase, AConnectionLostInTheMiddleOfACommandGetsTheConnectionFailureReply) {
  expect_session({{"insterm animal", "ok: term added\n"},
                  {"insterm cat", "ok: term added\n"},
                  {"insterm dog", "ok: term added\n"},
                  {"insrel animal dog", "ok: relation added\n"}});
  // The trigger's time and table, the request that sets it off, and the reply expected.
  struct Case {
    std::string trigger, line, reply;
  };
  // A row trigger runs only for a row that is touched. cat has no relations, so remterm cat passes
  // its first DELETE and is cut off at the term; dog has one, so remterm dog is cut off at the
  // relations already.
  const std::vector<Case> cases = {
      {"BEFORE INSERT ON termy", "insterm cow", "error: unable to connect to db\n"},
      {"BEFORE DELETE ON termy", "remterm cat", "error: no connection to db \n"},
      {"BEFORE DELETE ON relacje", "remterm dog", "error: no connection to db \n"},
      {"BEFORE INSERT ON relacje", "insrel animal cat", "error: unable to connect to db\n"},
      {"BEFORE DELETE ON relacje", "remrel animal dog", "error: could not connect to db\n"},
  };
  for (const Case& c : cases) {
    // CONNECTION_ID() is the session that runs the statement, so the server's session is killed
    // and the one db_ uses lives on to drop the trigger.
    db_->exec("CREATE TRIGGER lose_connection " + c.trigger +
              " FOR EACH ROW KILL CONNECTION CONNECTION_ID()");
    auto [reply, log] = logged(c.line, "Unable to connect to db\n");
    EXPECT_EQ(reply, c.reply) << c.trigger << ": " << c.line;
    db_->exec("DROP TRIGGER lose_connection");
  }
  // Nothing of the five commands remains: cow was not stored, and dog kept both its row and its
  // relation.
  EXPECT_EQ(terms(), (Rows{{"animal"}, {"cat"}, {"dog"}}));
  EXPECT_EQ(relations(), (Rows{{"animal", "dog"}}));
}

// insrel looks both terms up before it inserts, and remterm deletes the
// relations before the term: the tables keep every relation between
// stored terms whatever the interleaving.
TEST_P(KnowledgeBase, RemtermRacingInsrelLeavesNoRelationToAMissingTerm) {
  // Each racing thread needs a connection of its own, or their requests and replies would mix on
  // one stream.
  LineConnection other(server_->port());
  for (int trial = 0; trial < 100; ++trial) {
    std::string general = "g" + std::to_string(trial), specific = "s" + std::to_string(trial);
    // These assertions stand before the threads start: leaving the test while a thread is still
    // joinable would end the whole process.
    ASSERT_EQ(request("insterm " + general), "ok: term added\n");
    ASSERT_EQ(request("insterm " + specific), "ok: term added\n");
    std::string removed, related;
    // Both threads spin on this flag, so they send at nearly the same moment instead of one being
    // done before the other has started.
    std::atomic<bool> go{false};
    std::thread remover([&] {
      while (!go) std::this_thread::yield();
      removed = request("remterm " + general);
    });
    std::thread relater([&] {
      while (!go) std::this_thread::yield();
      related = other.request("insrel " + general + " " + specific);
    });
    go = true;
    remover.join();
    relater.join();
    // The strings are read only after both joins, so they need no lock. remterm must succeed in
    // every trial, whichever request comes first.
    EXPECT_EQ(removed, "ok: term deleted\n");
    // The three outcomes are the three orders: the relation was inserted and then removed with its
    // term, the term was already gone at the lookup, or it went between the lookup and the insert.
    EXPECT_TRUE(related == "ok: relation added\n" || related == "error: could not add relation\n" ||
                related == "error: unable to add a new record\n")
        << related;
  }
  // Counts over all trials at once, with NOT EXISTS on both sides, because the joins in
  // relations() would hide just the rows looked for here.
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM relacje r WHERE NOT EXISTS (SELECT 1 FROM termy t "
                       "WHERE t.ID_Termu = r.ID_Termu1) OR NOT EXISTS (SELECT 1 FROM termy t "
                       "WHERE t.ID_Termu = r.ID_Termu2)"),
            (Rows{{"0"}}));
}

TEST_P(KnowledgeBase, ConcurrentAddsOfOneTermStoreItOnce) {
  const int clients = 8;
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (int i = 0; i < clients; ++i) {
    connections.push_back(std::make_unique<LineConnection>(server_->port()));
  }
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (auto& connection : connections) {
    // Captures the vector's element by reference, so connections must not grow or shrink until the
    // threads are joined.
    threads.emplace_back([&connection, &added] {
      std::string reply = connection->request("insterm race");
      if (reply == "ok: term added\n") {
        ++added;
      } else {
        // A client that loses is refused either at its lookup, when the term is already stored, or
        // at its insert, when another client stored it after that lookup.
        EXPECT_TRUE(reply == "error: term is already in kb\n" ||
                    reply == "error: unable to add this record\n")
            << reply;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // One client alone may be told that it added the term; the query below checks that the table
  // agrees.
  EXPECT_EQ(added.load(), 1);
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy WHERE Term='race'"), (Rows{{"1"}}));
}

TEST_P(KnowledgeBase, SeveralClientsWorkAtOnceAndThePasswordIsNeverLogged) {
  std::vector<std::unique_ptr<LineConnection>> connections;
  for (int i = 0; i < 4; ++i) {
    connections.push_back(std::make_unique<LineConnection>(server_->port()));
  }
  for (int round = 0; round < 3; ++round) {
    // The clients take turns within a round, so all four sessions stay open while each is served:
    // 4 clients times 3 rounds give the 12 terms counted below.
    for (size_t i = 0; i < connections.size(); ++i) {
      std::string term = "t" + std::to_string(i) + "r" + std::to_string(round);
      EXPECT_EQ(connections[i]->request("insterm " + term), "ok: term added\n") << term;
    }
  }
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM termy"), (Rows{{"12"}}));
  const char* password = std::getenv("ONTOLOGIE_DB_PASSWORD");
  // An empty password would be found at the start of any log, so the check runs only when one is
  // set.
  if (password != nullptr && password[0] != '\0') {
    EXPECT_EQ(server_->settled_log().find(password), std::string::npos);
  }
}

// Runs each test above twice, once per Record value; GetParam() tells a test which tables it has.
INSTANTIATE_TEST_SUITE_P(Tables, KnowledgeBase, testing::Values(Record::off, Record::on),
                         testsupport::record_name);

}  // namespace
