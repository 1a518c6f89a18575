// Settings the server and the client read from the environment. An unset or
// empty variable means its default.
#ifndef ONTOLOGIE_COMMON_SETTINGS_H_
#define ONTOLOGIE_COMMON_SETTINGS_H_

#include <netinet/in.h>

// Where connect_db connects. Texts point into the environment; a null
// password or socket leaves the choice to the client library (and its option
// files).
struct DbSettings {
  const char* host;      // ONTOLOGIE_DB_HOST, "127.0.0.1"
  unsigned port;         // ONTOLOGIE_DB_PORT, 0: the library's default
  const char* socket;    // ONTOLOGIE_DB_SOCKET, null
  const char* user;      // ONTOLOGIE_DB_USER, "root"
  const char* password;  // ONTOLOGIE_DB_PASSWORD, null
  const char* database;  // ONTOLOGIE_DB_NAME, "ontologie"
};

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

#endif  // ONTOLOGIE_COMMON_SETTINGS_H_
