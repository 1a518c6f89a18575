// Lookups and data-changing statements against a throw-away database.
#include "common/database.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "common/sizes.h"
#include "tests/support/database.h"

namespace common {

namespace {

class DatabaseAccess : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<testsupport::TestDatabase>();
    db_->apply_server_schema();
    setenv("ONTOLOGIE_DB_NAME", db_->name().c_str(), 1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(connect_db(&handle_), 0) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    connected_ = true;
  }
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
  EXPECT_EQ(db_->query("SELECT ID_Termu FROM termy ORDER BY ID_Termu"),
            (testsupport::Rows{{"1"}, {"2"}}));
}

TEST_F(DatabaseAccess, QueryDbCountsChangedRowsAndWarnsOnFailure) {
  db_->exec("INSERT INTO relacje VALUES (1, 2), (1, 3), (4, 1)");
  std::string log = log_of([&] {
    EXPECT_EQ(query_db("DELETE FROM relacje WHERE ID_Termu1=1 OR ID_Termu2=1", &handle_), 3);
    EXPECT_EQ(query_db("DELETE FROM relacje WHERE ID_Termu1=9", &handle_), 0);
  });
  EXPECT_EQ(log, "");  // nothing changed is no failure of the statement
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("DELETE FROM nowhere", &handle_), 0); }),
            "Failed to query database\n");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(query_db("SELECT * FROM termy", &handle_), 0); }),
            "Done select, but the result is gone...\n");
  db_->exec("INSERT INTO relacje VALUES (5, 6)");
  EXPECT_EQ(log_of([&] {
              EXPECT_EQ(
                  query_db("INSERT INTO relacje (ID_Termu1, ID_Termu2) VALUES(5, 6)", &handle_), 0);
            }),
            "Failed to query database\n");  // a relation is stored once
}

TEST_F(DatabaseAccess, ExistsComparesEveryByteWhateverTheCollation) {
  db_->exec("CREATE TABLE folded (ID INT, Word VARCHAR(20) COLLATE utf8mb4_general_ci)");
  db_->exec("INSERT INTO folded VALUES (7, 'Cat'), (8, 'cat')");
  db_->exec("INSERT INTO termy (Term) VALUES ('Cat'), ('cat')");
  EXPECT_EQ(exists("cat", "Word", "folded", &handle_), 8);
  EXPECT_EQ(exists("cat", "Term", "termy", &handle_), 2);
  EXPECT_EQ(exists("Cat", "Term", "termy", &handle_), 1);
  db_->exec("DELETE FROM folded WHERE ID=8");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cat", "Word", "folded", &handle_), 0); }),
            "Retrieved rows but no match\n");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cow", "Term", "termy", &handle_), 0); }),
            "Retrieved rows but no match\n");
  EXPECT_EQ(log_of([&] { EXPECT_EQ(exists("cow", "Term", "missing", &handle_), 0); }),
            "Failed to query database\n");
}

TEST_F(DatabaseAccess, TheSecondFormCopiesWithinTheGivenSize) {
  std::string long_word(200, 'w');
  db_->exec("CREATE TABLE wide (ID INT, Word VARCHAR(250))");
  db_->exec("INSERT INTO wide VALUES (3, '" + long_word + "'), (4, NULL)");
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
  EXPECT_EQ(exists("3", "ID", "wide", &handle_, out, 16, 2), 0);  // no such field
  EXPECT_STREQ(out, "kept");
}

TEST_F(DatabaseAccess, ALookupStatementMayUseTheWholeBufferButNoMore) {
  // "SELECT * FROM termy WHERE Term=" + DQ + value + DQ has 33 characters
  // besides the value.
  const int longest = STATEMENT_SIZE - 1 - 33;
  EXPECT_EQ(log_of([&] { exists(std::string(longest, 'v').c_str(), "Term", "termy", &handle_); }),
            "Retrieved rows but no match\n");
  EXPECT_EQ(log_of([&] {
              EXPECT_EQ(exists(std::string(longest + 1, 'v').c_str(), "Term", "termy", &handle_),
                        0);
            }),
            "Statement too long\n");
}

TEST(ConnectDb, AFailedConnectionWarnsWithAnEmptyLineAndReleasesTheHandle) {
  REQUIRE_DATABASE();
  setenv("ONTOLOGIE_DB_NAME", "ontologie_no_such_database", 1);
  MYSQL handle;
  testing::internal::CaptureStderr();
  EXPECT_EQ(connect_db(&handle), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to connect to database\n\n");
}

}  // namespace

}  // namespace common
