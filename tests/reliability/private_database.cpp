/*
 * Runs scripts/db through bash to keep a MariaDB server in a fresh folder under /tmp, and learns
 * how to reach it from the files in that folder. A start has to finish before read_settings(),
 * which fills the password, socket, user and port that env() and query() hand out. admin_sql()
 * bypasses those fields and takes its login from admin.cnf.
 */
#include "tests/reliability/private_database.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace reliability {

namespace {

const int kScriptTimeoutMs = 180000;

// A non-zero exit and a timeout both throw, with the script's standard error in the message. Empty
// server_options leave the variable out of the overrides instead of setting it to an empty value.
void run_db_script(const std::string& action, const std::string& dir,
                   const std::string& server_options = "") {
  testsupport::EnvOverrides env;
  if (!server_options.empty()) env["ONTOLOGIE_DB_SERVER_OPTIONS"] = server_options;
  testsupport::ProcessResult result =
      testsupport::run_program({"/bin/bash", testsupport::source_path("scripts/db"), action, dir},
                               "", env, kScriptTimeoutMs);
  if (result.status != 0 || result.timed_out) {
    throw std::runtime_error("scripts/db " + action + " failed: " + result.err);
  }
}

// A missing or empty file gives an empty string, which kill_server() relies on to notice that
// there is no pid.
std::string read_first_line(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

PrivateDatabase::PrivateDatabase(const std::string& server_options)
    : server_options_(server_options) {
  // mkdtemp writes the chosen name over the six X's, so this must be a writable array.
  char pattern[] = "/tmp/ontdb-rel.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  try {
    run_db_script("start", dir_, server_options_);
    read_settings();
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the server and folder
    // are cleaned up here. The result of the stop is not checked, and the first error is the one
    // rethrown.
    testsupport::run_program({"/bin/bash", testsupport::source_path("scripts/db"), "stop", dir_});
    std::filesystem::remove_all(dir_);
    throw;
  }
}

PrivateDatabase::~PrivateDatabase() {
  testsupport::run_program({"/bin/bash", testsupport::source_path("scripts/db"), "stop", dir_}, "",
                           {}, kScriptTimeoutMs);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void PrivateDatabase::read_settings() {
  password_ = read_first_line(dir_ + "/password");
  socket_ = testsupport::env_file_value(dir_ + "/env", "ONTOLOGIE_DB_SOCKET");
  user_ = testsupport::env_file_value(dir_ + "/env", "ONTOLOGIE_DB_USER");
  port_ = std::stoi(testsupport::env_file_value(dir_ + "/env", "ONTOLOGIE_DB_PORT"));
}

void PrivateDatabase::start() {
  // read_settings() overwrites port_, so the old value is saved first.
  int before = port_;
  run_db_script("start", dir_, server_options_);
  read_settings();
  if (port_ != before) throw std::runtime_error("the database came back on another port");
}

void PrivateDatabase::stop() { run_db_script("stop", dir_); }

void PrivateDatabase::kill_server() {
  std::string pid = read_first_line(dir_ + "/mysqld.pid");
  // The empty check comes first because std::stol throws on an empty string.
  if (pid.empty() || kill(static_cast<pid_t>(std::stol(pid)), SIGKILL) != 0) {
    throw std::runtime_error("no database server to kill in " + dir_);
  }
  // The pid file stays behind, and the process may take a moment to end
  // (or stay unreaped): scripts/db start tells it from a live server.
}

testsupport::EnvOverrides PrivateDatabase::env(const std::string& database) const {
  return {{"ONTOLOGIE_DB_HOST", "127.0.0.1"},   {"ONTOLOGIE_DB_PORT", std::to_string(port_)},
          {"ONTOLOGIE_DB_SOCKET", socket_},     {"ONTOLOGIE_DB_USER", user_},
          {"ONTOLOGIE_DB_PASSWORD", password_}, {"ONTOLOGIE_DB_NAME", database}};
}

void PrivateDatabase::admin_sql(const std::string& statements) const {
  // The SQL goes in on standard input, not the command line; the client accepts --defaults-file
  // only as its first option.
  testsupport::ProcessResult result = testsupport::run_program(
      {"/usr/bin/mariadb", "--defaults-file=" + dir_ + "/admin.cnf", "--batch"}, statements, {},
      60000);
  if (result.status != 0) throw std::runtime_error("admin statements failed: " + result.err);
}

testsupport::Rows PrivateDatabase::query(const std::string& sql,
                                         const std::string& database) const {
  testsupport::Endpoint endpoint;
  endpoint.port = port_;
  endpoint.user = user_;
  endpoint.password = password_;
  endpoint.database = database;
  return testsupport::query_once(endpoint, sql);
}

}  // namespace reliability
