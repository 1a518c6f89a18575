#include "tool/settings.h"

#include "settings/db_settings.h"

namespace tool {

namespace {

std::string or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

DbSettings db_settings_from_environment() {
  settings::DbSettings read;
  const bool port_ok = settings::read_db_settings(&read, "localhost") == 0;
  DbSettings settings;
  settings.host = read.host;
  settings.port = port_ok ? std::optional<unsigned int>(read.port) : std::nullopt;
  settings.socket = or_empty(read.socket);
  settings.user = read.user;
  settings.password = or_empty(read.password);
  settings.database = read.database;
  return settings;
}

}  // namespace tool
