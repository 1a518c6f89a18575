/*
 * Holds one connection that is opened on first use: run and ping both go through connect, which
 * returns at once while the handle is open. A failed statement or ping records its error and
 * closes the handle, so the next call starts with a fresh connection.
 */
#include "web/side_connection.h"

#include <errmsg.h>

#include "ontologie/error.h"
#include "ontologie/settings.h"
#include "settings/connect.h"

namespace web {

namespace {

// Long enough for a database at work, short enough that a stopped one is
// noticed within a few seconds.
const unsigned kWaitSeconds = 2;

}  // namespace

bool SideConnection::connect() {
  if (open_) return true;
  settings::ConnectOptions options;
  options.session_mode = false;
  options.select_database = false;
  options.connect_timeout_s = kWaitSeconds;
  options.io_timeout_s = kWaitSeconds;
  // Set beforehand, since reading the settings may throw before open_connection is reached;
  // error_code() then reports a client error instead of an older number.
  error_code_ = CR_CONNECTION_ERROR;
  try {
    settings::DbSettings settings = where_.writer ? ontologie::read_write_settings(where_.database)
                                                  : ontologie::read_settings(where_.database);
    open_ = settings::open_connection(&handle_, settings, options, &error_, &error_code_);
  } catch (const ontologie::Error& e) {
    error_ = e.what();
  }
  if (open_) error_code_ = 0;
  return open_;
}

bool SideConnection::failed() {
  // Both are read before close(), which frees what the handle holds.
  error_code_ = mysql_errno(&handle_);
  error_ = mysql_error(&handle_);
  close();
  return false;
}

void SideConnection::close() {
  if (open_) mysql_close(&handle_);
  open_ = false;
}

bool SideConnection::run(const std::string& statement) {
  if (!connect()) return false;
  if (mysql_real_query(&handle_, statement.data(), statement.size()) != 0) return failed();
  // A result left unfetched would make the next statement fail as out of sync.
  MYSQL_RES* result = mysql_store_result(&handle_);
  if (result != nullptr) mysql_free_result(result);
  return true;
}

bool SideConnection::ping() {
  if (!connect()) return false;
  return mysql_ping(&handle_) == 0 || failed();
}

}  // namespace web
