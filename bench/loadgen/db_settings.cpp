#include "bench/loadgen/db_settings.h"

#include <cstdlib>

namespace loadgen {

namespace {

std::string setting(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

const char* or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

DbSettings settings_from_environment() {
  DbSettings settings;
  settings.host = setting("ONTOLOGIE_DB_HOST", settings.host);
  settings.user = setting("ONTOLOGIE_DB_USER", settings.user);
  settings.password = setting("ONTOLOGIE_DB_PASSWORD", "");
  settings.database = setting("ONTOLOGIE_DB_NAME", settings.database);
  settings.port =
      static_cast<unsigned>(std::strtoul(setting("ONTOLOGIE_DB_PORT", "0").c_str(), nullptr, 10));
  settings.socket = setting("ONTOLOGIE_DB_SOCKET", "");
  return settings;
}

bool open_connection(MYSQL* handle, const DbSettings& settings, std::string* error) {
  if (mysql_init(handle) == nullptr) {
    *error = "mysql_init failed";
    return false;
  }
  if (settings.read_server_group) mysql_options(handle, MYSQL_READ_DEFAULT_GROUP, "server");
  if (settings.set_session_mode)
    mysql_options(handle, MYSQL_INIT_COMMAND, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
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
