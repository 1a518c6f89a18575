// Settings the server and the client read from the environment. An unset or
// empty variable means its default.
#ifndef ONTOLOGIE_COMMON_SETTINGS_H_
#define ONTOLOGIE_COMMON_SETTINGS_H_

#include <netinet/in.h>

#include "settings/db_settings.h"

namespace common {

// Where connect_db connects: the shared settings, with the host defaulting
// to "127.0.0.1". A null password or socket leaves the choice to the client
// library (and its option files).
using DbSettings = settings::DbSettings;

// Fills settings from the environment. Returns 0, or -1 when
// ONTOLOGIE_DB_PORT is not a number from 0 to 65535.
int read_db_settings(DbSettings* settings);

// The knowledge-base port, ONTOLOGIE_KB_PORT (42000 by default), on which the
// server listens and to which the client connects. Returns -1 when the
// variable is not a number from 1 to 65535.
int read_kb_port();

// The server's listening address, ONTOLOGIE_KB_ADDRESS (an IPv4 address in
// dotted notation; any local address by default), stored in network byte
// order. Returns 0, or -1 when the variable is not such an address.
int read_kb_address(in_addr* address);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_SETTINGS_H_
