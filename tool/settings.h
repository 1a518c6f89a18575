// Connection settings of the tool: the shared ONTOLOGIE_DB_* settings, with
// the host defaulting to "localhost", where a socket can serve.
#ifndef ONTOLOGIE_TOOL_SETTINGS_H_
#define ONTOLOGIE_TOOL_SETTINGS_H_

#include "settings/db_settings.h"

namespace tool {

// Fills settings from the environment. Returns false when ONTOLOGIE_DB_PORT
// is not a port number from 0 to 65535 (the port is then 0).
bool read_settings(settings::DbSettings* settings);

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_SETTINGS_H_
