// Where the program connects: the ONTOLOGIE_DB_* settings, with the
// database name that --database gives in place of ONTOLOGIE_DB_NAME.
#ifndef ONTOLOGIE_ONTOLOGIE_SETTINGS_H_
#define ONTOLOGIE_ONTOLOGIE_SETTINGS_H_

#include <string>

#include "settings/db_settings.h"

namespace ontologie {

// Reads the environment, with the host defaulting to "localhost";
// database_override, when not empty, names the database (the settings then
// point into it, so it must outlive them). Raises Error bad_input when
// ONTOLOGIE_DB_PORT is not a port.
settings::DbSettings read_settings(const std::string& database_override);

// Where changes go: read_settings, with each of ONTOLOGIE_WRITE_DB_HOST,
// _PORT, _SOCKET, _USER and _PASSWORD that is set in place of its
// ONTOLOGIE_DB_ one, so that a service reading from any node of a cluster
// writes to the one node that takes writes.
settings::DbSettings read_write_settings(const std::string& database_override);

// Whether any ONTOLOGIE_WRITE_DB_ setting is set.
bool separate_write_settings();

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SETTINGS_H_
