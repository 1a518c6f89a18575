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

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SETTINGS_H_
