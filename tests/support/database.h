// A private, throw-away database for one test, on the server that the test
// run started (settings from the ONTOLOGIE_DB_* environment variables).
#ifndef ONTOLOGIE_TESTS_SUPPORT_DATABASE_H_
#define ONTOLOGIE_TESTS_SUPPORT_DATABASE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace testsupport {

// True when the environment names a database server to test against.
bool database_configured();

// Skips the current test when no database is configured, or fails it when
// ONTOLOGIE_TEST_REQUIRE_DB is set (as the project's test script does), so
// a run that was meant to reach the database cannot pass by skipping.
#define REQUIRE_DATABASE()                                                          \
  do {                                                                              \
    if (!::testsupport::database_configured()) {                                    \
      if (::testsupport::database_required())                                       \
        FAIL() << "ONTOLOGIE_TEST_REQUIRE_DB is set but no database is configured"; \
      GTEST_SKIP() << "no database configured (ONTOLOGIE_DB_* unset)";              \
    }                                                                               \
  } while (0)
bool database_required();

using Rows = std::vector<std::vector<std::string>>;  // NULL reads as "NULL"

// Creates a database of its own with a unique name, and drops it again when
// destroyed. Statements fail the test through a thrown std::runtime_error.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }

  // Runs one statement (in a non-strict session, like the programs' own).
  void exec(const std::string& sql);
  // Runs one statement and returns all of its rows as text.
  Rows query(const std::string& sql);
  // Runs every statement of a file, e.g. the server's schema.
  void exec_file(const std::string& path);
  // Creates the server's tables from schema/server.sql.
  void apply_server_schema();

  // Makes the next `times` inserts into table fail as if the database had
  // refused them for a lock conflict (error 1213, a deadlock victim, or 1205,
  // a lock wait timeout), on every connection; each attempt is counted. A
  // later call replaces the earlier one, and its count starts again.
  void refuse_inserts(const std::string& table, unsigned error, int times);
  // How many inserts have been attempted since refuse_inserts.
  int insert_attempts();

  // Environment for a program that should use this database.
  EnvOverrides env() const;

 private:
  struct Connection;
  std::unique_ptr<Connection> conn_;
  std::string name_;
};

// Where and as whom query_once connects: a server on 127.0.0.1.
struct Endpoint {
  int port = 0;
  std::string user;
  std::string password;
  std::string database;
  std::string init_command;      // a statement run first when not empty
  unsigned connect_timeout = 0;  // seconds; 0 keeps the library's default
};

// Connects to ENDPOINT, runs one statement, returns its rows as text and
// closes the connection. Throws std::runtime_error with the database's
// message when the connect or the statement fails.
Rows query_once(const Endpoint& endpoint, const std::string& sql);

// Path of a file in the source tree, e.g. "schema/server.sql".
std::string source_path(const std::string& relative);

}  // namespace testsupport

#endif  // ONTOLOGIE_TESTS_SUPPORT_DATABASE_H_
