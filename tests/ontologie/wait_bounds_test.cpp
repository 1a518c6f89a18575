// A connection's bound of time for each statement: the database stops a
// statement past it, which the library raises as timed_out, and the
// connection serves on; connections opened beside it keep the bound, and
// the session may change it.
#include <gtest/gtest.h>

#include "ontologie/database.h"
#include "ontologie/error.h"
#include "ontologie/settings.h"
#include "tests/support/database.h"

namespace {

using ontologie::Database;
using ontologie::ErrorKind;

ErrorKind kind_of_failure(Database& db, const std::string& query) {
  try {
    db.number(query);
  } catch (const ontologie::Error& e) {
    return e.kind();
  }
  ADD_FAILURE() << query << " ran to its end";
  return ErrorKind::conflict;
}

TEST(WaitBounds, AStatementPastItsBoundIsStoppedAndTheConnectionServesOn) {
  REQUIRE_DATABASE();
  testsupport::TestDatabase test_database;
  std::string name = test_database.name();
  Database db(ontologie::read_settings(name), "ontologie", ontologie::WaitBounds{2, 10, 1});
  EXPECT_EQ(kind_of_failure(db, "SELECT SLEEP(3)"), ErrorKind::timed_out);
  EXPECT_EQ(db.number("SELECT 1"), 1);

  std::unique_ptr<Database> beside = db.another();
  EXPECT_EQ(kind_of_failure(*beside, "SELECT SLEEP(3)"), ErrorKind::timed_out);

  db.bound_statements(3);
  EXPECT_EQ(db.number("SELECT SLEEP(1.2)"), 0);  // SLEEP gives 0 when it slept its time
}

}  // namespace
