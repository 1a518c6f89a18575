#include "bench/loadgen/db_settings.h"

#include <stdexcept>

#include "settings/db_settings.h"

namespace loadgen {

namespace {

const char* or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

DbSettings settings_from_environment() {
  settings::DbSettings read;
  if (settings::read_db_settings(&read, "127.0.0.1") != 0)
    throw std::invalid_argument("ONTOLOGIE_DB_PORT is not a port number");
  DbSettings settings;
  settings.host = read.host;
  settings.user = read.user;
  settings.password = read.password != nullptr ? read.password : "";
  settings.database = read.database;
  settings.port = read.port;
  settings.socket = read.socket != nullptr ? read.socket : "";
  return settings;
}

bool open_connection(MYSQL* handle, const DbSettings& settings, std::string* error) {
  if (mysql_init(handle) == nullptr) {
    *error = "mysql_init failed";
    return false;
  }
  if (settings.read_server_group) mysql_options(handle, MYSQL_READ_DEFAULT_GROUP, "server");
  if (settings.set_session_mode)
    mysql_options(handle, MYSQL_INIT_COMMAND, settings::kSessionModeStatement);
  mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &settings.timeout_s);
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &settings.timeout_s);
  mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &settings.timeout_s);
  if (mysql_real_connect(handle, settings.host.c_str(), settings.user.c_str(),
                         or_null(settings.password), settings.database.c_str(), settings.port,
                         or_null(settings.socket), 0) == nullptr) {
    *error = mysql_error(handle);
    mysql_close(handle);
    return false;
  }
  return true;
}

}  // namespace loadgen
