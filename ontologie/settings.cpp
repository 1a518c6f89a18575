/*
 * Builds connection settings from the environment, first for reading and then, on top of those,
 * for writing. A write setting that is absent falls back to the value already read.
 */
#include "ontologie/settings.h"

#include "ontologie/error.h"
#include "settings/db_settings.h"

namespace ontologie {

settings::DbSettings read_settings(const std::string& database_override) {
  settings::DbSettings read;
  if (settings::read_db_settings(&read, "localhost") != 0) {
    throw Error(ErrorKind::bad_input, std::string("ONTOLOGIE_DB_PORT is not a port number: ") +
                                          settings::environment_text("ONTOLOGIE_DB_PORT", ""));
  }
  if (!database_override.empty()) read.database = database_override.c_str();
  return read;
}

namespace {

// Must name the same variables as read_write_settings reads, or separate_write_settings would miss
// one that redirects the writes.
const char* const kWriteSettings[] = {"ONTOLOGIE_WRITE_DB_HOST", "ONTOLOGIE_WRITE_DB_PORT",
                                      "ONTOLOGIE_WRITE_DB_SOCKET", "ONTOLOGIE_WRITE_DB_USER",
                                      "ONTOLOGIE_WRITE_DB_PASSWORD"};

}  // namespace

settings::DbSettings read_write_settings(const std::string& database_override) {
  // The read settings are checked first, so a bad ONTOLOGIE_DB_PORT is an error even when a write
  // port is set.
  settings::DbSettings write = read_settings(database_override);
  write.host = settings::environment_text("ONTOLOGIE_WRITE_DB_HOST", write.host);
  write.socket = settings::environment_text("ONTOLOGIE_WRITE_DB_SOCKET", write.socket);
  write.user = settings::environment_text("ONTOLOGIE_WRITE_DB_USER", write.user);
  write.password = settings::environment_text("ONTOLOGIE_WRITE_DB_PASSWORD", write.password);
  // Null keeps the read port; otherwise a negative result from the parser is refused before the
  // cast to unsigned could turn it into a huge number.
  const char* port = settings::environment_text("ONTOLOGIE_WRITE_DB_PORT", nullptr);
  if (port != nullptr) {
    long parsed = settings::parse_port(port, 0);
    if (parsed < 0) {
      throw Error(ErrorKind::bad_input,
                  std::string("ONTOLOGIE_WRITE_DB_PORT is not a port number: ") + port);
    }
    write.port = static_cast<unsigned>(parsed);
  }
  return write;
}

bool separate_write_settings() {
  for (const char* name : kWriteSettings) {
    if (settings::environment_text(name, nullptr) != nullptr) return true;
  }
  return false;
}

}  // namespace ontologie
