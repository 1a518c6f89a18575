/*
 * Gives tests a private database on a MySQL server chosen by the environment, and reads rows back
 * as text. A TestDatabase holds one connection for its lifetime: the constructor creates and
 * selects a uniquely named database, the statement methods go through Connection::run, and the
 * destructor drops the database. Failures surface as std::runtime_error carrying the library's
 * message. query_once stands apart, opening and closing its own connection to a given endpoint for
 * each call.
 */
#include "tests/support/database.h"

#include <mysql.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "settings/connect.h"
#include "settings/db_settings.h"

namespace testsupport {

namespace {

// A variable that is set but empty gives the empty string, not the fallback.
std::string setting(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

// The process id keeps parallel test binaries apart and the counter keeps objects within one
// process apart; the random part guards against a database left behind under a reused process id.
std::string unique_name() {
  static std::atomic<int> counter{0};
  std::random_device random;
  std::ostringstream name;
  name << "ontologie_t" << getpid() << "_" << counter++ << "_" << (random() % 100000);
  return name.str();
}

}  // namespace

// One non-empty variable is enough; an empty one counts as unset.
bool database_configured() {
  for (const char* name :
       {"ONTOLOGIE_DB_HOST", "ONTOLOGIE_DB_PORT", "ONTOLOGIE_DB_SOCKET", "ONTOLOGIE_DB_USER"}) {
    if (!setting(name).empty()) return true;
  }
  return false;
}

// Any non-empty value turns this on, even "0".
bool database_required() { return !setting("ONTOLOGIE_TEST_REQUIRE_DB").empty(); }

std::string source_path(const std::string& relative) {
  return std::string(ONTOLOGIE_SOURCE_DIR) + "/" + relative;
}

struct TestDatabase::Connection {
  MYSQL handle;
  Connection() {
    settings::DbSettings db;
    if (settings::read_db_settings(&db, "127.0.0.1") != 0)
      throw std::runtime_error("test database: ONTOLOGIE_DB_PORT is not a port number");
    settings::ConnectOptions options;
    options.select_database = false;
    // Lets exec_file send a whole script in one call.
    options.client_flags = CLIENT_MULTI_STATEMENTS;
    std::string message;
    // A throw from here skips the destructor, so mysql_close runs only for a handle that was
    // opened.
    if (!settings::open_connection(&handle, db, options, &message))
      throw std::runtime_error("test database: cannot connect: " + message);
  }
  ~Connection() { mysql_close(&handle); }

  // Sends statements and drains every result they produce.
  Rows run(const std::string& sql) {
    if (mysql_real_query(&handle, sql.data(), sql.size()) != 0) fail(sql);
    Rows rows;
    do {
      MYSQL_RES* result = mysql_store_result(&handle);
      if (result != nullptr) {
        unsigned fields = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
          unsigned long* lengths = mysql_fetch_lengths(result);
          std::vector<std::string> values;
          // The lengths keep values with embedded NUL bytes whole. SQL NULL becomes the text NULL,
          // so callers cannot tell it from that string.
          for (unsigned i = 0; i < fields; ++i)
            values.push_back(row[i] ? std::string(row[i], lengths[i]) : "NULL");
          rows.push_back(std::move(values));
        }
        mysql_free_result(result);
      } else if (mysql_field_count(&handle) != 0) {
        // No result set although the statement has columns means fetching failed; without columns,
        // as after an INSERT, it is normal.
        fail(sql);
      }
      // Returns 0 when another result follows, -1 at the end and a positive number on error, so a
      // failure in a later statement of a script shows up here.
      int next = mysql_next_result(&handle);
      if (next > 0) fail(sql);
      if (next != 0) break;
    } while (true);
    // Rows from several statements come back in one list, in order.
    return rows;
  }

  [[noreturn]] void fail(const std::string& sql) {
    throw std::runtime_error("test database: " + std::string(mysql_error(&handle)) +
                             "\n  in: " + sql);
  }
};

TestDatabase::TestDatabase() : conn_(std::make_unique<Connection>()), name_(unique_name()) {
  conn_->run("CREATE DATABASE `" + name_ + "`");
  conn_->run("USE `" + name_ + "`");
}

TestDatabase::~TestDatabase() {
  try {
    // Runs while conn_ is still open, since members are destroyed after this body.
    conn_->run("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (const std::exception&) {
    // The server may have been stopped on purpose by the test.
  }
}

void TestDatabase::exec(const std::string& sql) { conn_->run(sql); }

Rows TestDatabase::query(const std::string& sql) { return conn_->run(sql); }

void TestDatabase::exec_file(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("test database: cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  conn_->run(text.str());
}

void TestDatabase::apply_server_schema() { exec_file(source_path("schema/server.sql")); }

Rows query_once(const Endpoint& endpoint, const std::string& sql) {
  // The settings only borrow the endpoint's strings, which outlive this call.
  const settings::DbSettings where = {"127.0.0.1",
                                      static_cast<unsigned>(endpoint.port),
                                      nullptr,
                                      endpoint.user.c_str(),
                                      endpoint.password.c_str(),
                                      endpoint.database.c_str()};
  settings::ConnectOptions options;
  options.session_mode = false;  // the server's own mode, as a plain client sees it
  options.connect_timeout_s = endpoint.connect_timeout;
  const std::string failure = "query on port " + std::to_string(endpoint.port) + " failed: ";
  MYSQL handle;
  std::string message;
  if (!settings::open_connection(&handle, where, options, &message))
    throw std::runtime_error(failure + message);
  if ((!endpoint.init_command.empty() &&
       mysql_query(&handle, endpoint.init_command.c_str()) != 0) ||
      mysql_query(&handle, sql.c_str()) != 0) {
    // The message is copied first because closing the handle releases it.
    message = mysql_error(&handle);
    mysql_close(&handle);
    throw std::runtime_error(failure + message);
  }
  Rows rows;
  if (MYSQL_RES* result = mysql_store_result(&handle)) {
    unsigned fields = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      std::vector<std::string> values;
      for (unsigned i = 0; i < fields; ++i) values.push_back(row[i] ? row[i] : "NULL");
      rows.push_back(values);
    }
    mysql_free_result(result);
  }
  mysql_close(&handle);
  return rows;
}

// The attempts are kept in a MyISAM table, which a refused statement's
// rollback does not undo.
void TestDatabase::refuse_inserts(const std::string& table, unsigned error, int times) {
  // Clearing what an earlier call left allows a new table or limit and restarts the count at zero.
  conn_->run("DROP TRIGGER IF EXISTS refuse_inserts");
  conn_->run("DROP TABLE IF EXISTS insert_attempts");
  conn_->run("CREATE TABLE insert_attempts (n INT AUTO_INCREMENT PRIMARY KEY) ENGINE=MyISAM");
  // Each attempt is recorded before it is counted, so it includes itself: with times 2, the first
  // two inserts see 1 and 2 and are refused, and the third sees 3 and passes.
  conn_->run("CREATE TRIGGER refuse_inserts BEFORE INSERT ON " + table +
             " FOR EACH ROW BEGIN INSERT INTO insert_attempts VALUES (NULL); "
             "IF (SELECT COUNT(*) FROM insert_attempts) <= " +
             std::to_string(times) + " THEN SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = " +
             std::to_string(error) + ", MESSAGE_TEXT = 'lock conflict'; END IF; END");
}

// Counts refused and accepted rows alike; refuse_inserts must have run first, or the table is
// missing and this throws.
int TestDatabase::insert_attempts() {
  return std::stoi(conn_->run("SELECT COUNT(*) FROM insert_attempts").at(0).at(0));
}

EnvOverrides TestDatabase::env() const { return {{"ONTOLOGIE_DB_NAME", name_}}; }

}  // namespace testsupport
