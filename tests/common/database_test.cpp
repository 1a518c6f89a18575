// Lookups and data-changing statements against a throw-away database.
#include "common/database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/sizes.h"
#include "tests/support/database.h"

namespace common {

namespace {

// The settings of the environment, for the database named.
void hand_settings(const char* database) {
  // Everything but the database name comes from the environment. A failing ASSERT leaves only this
  // helper, before use_db_settings is reached, and the caller goes on.
  DbSettings settings;
  ASSERT_EQ(read_db_settings(&settings), 0);
  settings.database = database;
  use_db_settings(settings);
}

// Gives each test a fresh database with the server's schema and an open session to it. Tests
// prepare and inspect rows through db_ and run the code under test on handle_.
class DatabaseAccess : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<testsupport::TestDatabase>();
    db_->apply_server_schema();
    hand_settings(db_->name().c_str());
    testing::internal::CaptureStderr();
    // The message is evaluated only when the assertion fails, so the capture ends exactly once:
    // here on failure, on the next line on success. One left open would abort the next
    // CaptureStderr, since GoogleTest allows one at a time.
    ASSERT_EQ(connect_db(&handle_), 0) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    connected_ = true;
  }
  // GoogleTest runs TearDown even after SetUp failed or skipped, when handle_ may not be
  // connected; connected_ keeps mysql_close away from it then.
  void TearDown() override {
    if (connected_) mysql_close(&handle_);
  }

  // Runs f with standard error captured and returns what it wrote.
  template <typename F>
  static std::string log_of(F f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<testsupport::TestDatabase> db_;
  MYSQL handle_;
  bool connected_ = false;
};

// Strict mode would refuse '' for a numeric column, and ANSI_QUOTES would make the database read
// the double-quoted values of lookup statements as identifiers.
TEST_F(DatabaseAccess, TheSessionIsNotStrictWhateverTheServersMode) {
  ASSERT_EQ(mysql_query(&handle_, "SELECT @@SESSION.sql_mode"), 0);
  MYSQL_RES* result = mysql_store_result(&handle_);
  ASSERT_NE(result, nullptr);
  std::string mode = mysql_fetch_row(result)[0];
  mysql_free_result(result);
  EXPECT_EQ(mode.find("STRICT"), std::string::npos) << mode;
  EXPECT_EQ(mode.find("ANSI_QUOTES"), std::string::npos) << mode;
  EXPECT_EQ(query_db("INSERT INTO termy (ID_Termu, Term) VALUES ('', 'cat')", &handle_), 1);
  EXPECT_EQ(query_db("INSERT INTO termy (ID_Termu, Term) VALUES ('', 'dog')", &handle_), 1);
  // The empty identifier text got a number of the database's choice.
  EXPECT_EQ(db_->query("SELECT Term FROM termy WHERE ID_Termu > 0 ORDER BY ID_Termu"),
            (testsupport::Rows{{"cat"}, {"dog"}}));
}

TEST_F(DatabaseAccess, QueryDbCountsChangedRowsAndWarnsOnFailure) {
  db_->exec("CREATE TABLE pairs (A INT, B INT, PRIMARY KEY (A, B))");
  db_->exec("INSERT INTO pairs VALUES (1, 2), (1, 3), (4, 1)");
  std::string log = log_of([&] {
    // Rows (1,2) and (1,3) match A=1 and (4,1) matches B=1, which makes 3 and leaves the table
    // empty for the statements below.
    EXPECT_EQ(query_db("DELETE FROM pairs WHERE A=1 OR B=1", &handle_), 3);
    EXPECT_EQ(query_db("DELETE FROM pairs WHERE A=9", &handle_), 0);
  });
  EXPECT_EQ(log, "");  // nothing changed is no failure of the statement
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("SELECT * FROM pairs", &handle_), 0); }),
            "Done select, but the result is gone...\n");
  // Refusals, for the database's state or for the data alike, give -1,
  // logged with the database's reason on the line after the warning;
  // database_unavailable tells them apart.
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("DELETE FROM nowhere", &handle_), -1); }),
            "Failed to query database\nTable '" + db_->name() + ".nowhere' doesn't exist\n");
  EXPECT_FALSE(database_unavailable(&handle_));
  db_->exec("INSERT INTO pairs VALUES (5, 6)");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("INSERT INTO pairs VALUES (5, 6)", &handle_), -1); }),
            "Failed to query database\nDuplicate entry '5-6' for key 'PRIMARY'\n");
  EXPECT_FALSE(database_unavailable(&handle_));
  // The session kills itself, so this must stay the last statement on handle_. The refusals above
  // left the session usable, hence their false from database_unavailable.
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("KILL CONNECTION CONNECTION_ID()", &handle_), -1); }),
            "Failed to query database\nConnection was killed\n");
  EXPECT_TRUE(database_unavailable(&handle_));
}

TEST_F(DatabaseAccess, ExistsComparesEveryByteWhateverTheCollation) {
  db_->exec("CREATE TABLE folded (ID INT, Word VARCHAR(20) COLLATE utf8mb4_general_ci)");
  db_->exec("INSERT INTO folded VALUES (7, 'Cat'), (8, 'cat')");
  db_->exec("INSERT INTO termy (Term) VALUES ('Cat'), ('cat')");
  // Under general_ci 'Cat' equals 'cat', so the database returns both rows; answering 8 and not 7
  // takes a comparison of bytes in exists.
  EXPECT_EQ(exists("cat", "Word", "folded", &handle_), 8);
  auto id_of = [&](const char* term) {
    // Takes the first matching row, so it tells Cat from cat only as long as the collation of
    // termy does.
    return std::stoi(
        db_->query(std::string("SELECT ID_Termu FROM termy WHERE Term='") + term + "'")[0][0]);
  };
  EXPECT_EQ(exists("cat", "Term", "termy", &handle_), id_of("cat"));
  EXPECT_EQ(exists("Cat", "Term", "termy", &handle_), id_of("Cat"));
  // Only 'Cat' is left, which the database still returns for 'cat'; exists has to turn it down
  // itself.
  db_->exec("DELETE FROM folded WHERE ID=8");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cat", "Word", "folded", &handle_), 0); }),
            "Retrieved rows but no match\n");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cow", "Term", "termy", &handle_), 0); }),
            "Retrieved rows but no match\n");
  // A lookup that failed is no answer: -1, not the 0 of a missing row.
  const std::string missing =
      "Failed to query database\nTable '" + db_->name() + ".missing' doesn't exist\n";
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cow", "Term", "missing", &handle_), -1); }), missing);
  char out[8] = "kept";
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("1", "ID", "missing", &handle_, out, 8, 1), -1); }),
            missing);
  EXPECT_STREQ(out, "kept");
}

TEST_F(DatabaseAccess, TheSecondFormCopiesWithinTheGivenSize) {
  std::string long_word(200, 'w');
  db_->exec("CREATE TABLE wide (ID INT, Word VARCHAR(250))");
  db_->exec("INSERT INTO wide VALUES (3, '" + long_word + "'), (4, NULL)");
  // exists is told of 16 bytes; the 8 behind them are a guard whose '#' must survive. Of the 200
  // letters 15 are copied, the sixteenth byte being the terminator.
  char out[16 + 8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(exists("3", "ID", "wide", &handle_, out, 16, 1), 1);
  EXPECT_EQ(std::string(out), std::string(15, 'w'));
  EXPECT_EQ(std::string(out + 16, 8), std::string(8, '#'));

  EXPECT_EQ(exists("4", "ID", "wide", &handle_, out, 16, 1), 1);
  EXPECT_STREQ(out, "");  // NULL copies as empty

  std::strcpy(out, "kept");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("5", "ID", "wide", &handle_, out, 16, 1), 0); }),
            "Retrieved rows but no match\n");
  // Fields count from 0: ID is 0, Word is 1, and 2 lies past the end. The row is there, yet the
  // answer is 0 and out stays as it was.
  EXPECT_EQ(exists("3", "ID", "wide", &handle_, out, 16, 2), 0);  // no such field
  EXPECT_STREQ(out, "kept");
}

TEST_F(DatabaseAccess, ALookupStatementMayUseTheWholeBufferButNoMore) {
  // "SELECT * FROM termy WHERE Term=" + DQ + value + DQ has 33 characters
  // besides the value.
  const int longest = STATEMENT_SIZE - 1 - 33;
  EXPECT_EQ(log_of([&] { exists(std::string(longest, 'v').c_str(), "Term", "termy", &handle_); }),
            "Retrieved rows but no match\n");
  // One character more makes the statement STATEMENT_SIZE long, with no byte left for the
  // terminator. The answer is -1, as for a failed lookup, not the 0 of a missing row.
  EXPECT_EQ(log_of([&] {
              EXPECT_EQ(exists(std::string(longest + 1, 'v').c_str(), "Term", "termy", &handle_),
                        -1);
            }),
            "Statement too long\n");
}

// Stands outside the fixture, whose SetUp needs a connection that succeeds. No mysql_close follows
// the -1, because connect_db has then released the handle itself.
TEST(ConnectDb, AFailedConnectionWarnsWithTheReasonAndReleasesTheHandle) {
  REQUIRE_DATABASE();
  hand_settings("ontologie_no_such_database");
  MYSQL handle;
  testing::internal::CaptureStderr();
  EXPECT_EQ(connect_db(&handle), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Failed to connect to database\nUnknown database 'ontologie_no_such_database'\n");
}

}  // namespace

}  // namespace common
