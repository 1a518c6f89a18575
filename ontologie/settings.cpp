/*
 * Fills the settings from the environment first and replaces the database name afterwards, so a
 * bad port raises the error even when the caller names the database.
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

}  // namespace ontologie
