/*
 * Turns a ConnectOptions into client library calls and then connects. open_connection initialises
 * the caller's handle, passes it through set_options and only then connects, because the library
 * reads these options while connecting. When connecting fails, the reason is copied out before the
 * handle is released, so a caller closes only a handle that connected.
 */
#include "settings/connect.h"

#include <string>

namespace settings {

namespace {

void set_options(MYSQL* handle, const ConnectOptions& options) {
  if (options.option_group != nullptr)
    mysql_options(handle, MYSQL_READ_DEFAULT_GROUP, options.option_group);
  if (options.session_mode) {
    // The client library keeps a copy of the statement.
    std::string statement = session_statement(options.program, options.change_per_connection);
    // The statement is a SET list still open at its end, so another variable can follow a comma: a
    // timeout of 30 adds ", max_statement_time=30".
    if (options.statement_timeout_s != 0) {
      statement += ", max_statement_time=" + std::to_string(options.statement_timeout_s);
    }
    mysql_options(handle, MYSQL_INIT_COMMAND, statement.c_str());
  }
  if (options.connect_timeout_s != 0)
    mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &options.connect_timeout_s);
  if (options.io_timeout_s != 0) {
    mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &options.io_timeout_s);
    mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &options.io_timeout_s);
  }
  if (options.character_set != nullptr)
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, options.character_set);
  if (options.prepare != nullptr) options.prepare(handle, options.prepare_context);
}

}  // namespace

bool open_connection(MYSQL* handle, const DbSettings& settings, const ConnectOptions& options,
                     std::string* error, unsigned* code) {
  if (mysql_init(handle) == nullptr) {
    if (error != nullptr) *error = "out of memory";
    return false;
  }
  set_options(handle, options);
  // A null name connects without selecting a default database.
  const char* database = options.select_database ? settings.database : nullptr;
  if (mysql_real_connect(handle, settings.host, settings.user, settings.password, database,
                         settings.port, settings.socket, options.client_flags) == nullptr) {
    // Both values are read from the handle, so they are copied before mysql_close below clears it.
    if (error != nullptr) *error = mysql_error(handle);
    if (code != nullptr) *code = mysql_errno(handle);
    // The handle holds the options set above; a caller never closes a
    // handle that did not connect, so they are released here.
    mysql_close(handle);
    return false;
  }
  return true;
}

}  // namespace settings
