// Where the program connects: the ONTOLOGIE_DB_* settings, with the
// database name that --database gives in place of ONTOLOGIE_DB_NAME.
#ifndef ONTOLOGIE_ONTOLOGIE_SETTINGS_H_
#define ONTOLOGIE_ONTOLOGIE_SETTINGS_H_

#include <string>

namespace ontologie {

struct ConnectionSettings {
  std::string host;      // ONTOLOGIE_DB_HOST, "localhost"
  unsigned port = 0;     // ONTOLOGIE_DB_PORT, 0: the library's default
  std::string socket;    // ONTOLOGIE_DB_SOCKET, empty: the library's default
  std::string user;      // ONTOLOGIE_DB_USER, "root"
  std::string password;  // ONTOLOGIE_DB_PASSWORD, empty: none
  std::string database;  // ONTOLOGIE_DB_NAME, "ontologie"
};

// Reads the environment; database_override, when not empty, names the
// database. Raises Error bad_input when ONTOLOGIE_DB_PORT is not a port.
ConnectionSettings read_settings(const std::string& database_override);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SETTINGS_H_
