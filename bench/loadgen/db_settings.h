// Database settings from the ONTOLOGIE_DB_* environment, with the server's
// defaults, and a connection opened the way the server opens its own.
#ifndef ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_
#define ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_

#include <mysql.h>

#include <string>

namespace loadgen {

struct DbSettings {
  std::string host = "127.0.0.1";
  std::string user = "root";
  std::string password;
  std::string database = "ontologie";
  unsigned port = 0;
  std::string socket;
  // Read the option-file group "server" on every connect, as the server does.
  bool read_server_group = true;
  // Have the session run in the non-strict mode that the statements need
  // (an empty text for the automatic identifier), as the server does.
  bool set_session_mode = true;
  // Seconds for connecting and for each read or write on the connection.
  unsigned timeout_s = 10;
};

// The ONTOLOGIE_DB_* settings; throws std::invalid_argument when
// ONTOLOGIE_DB_PORT is not a port number.
DbSettings settings_from_environment();

// mysql_init plus mysql_real_connect with the settings. On failure the
// handle is closed again, `error` says why and the result is false.
bool open_connection(MYSQL* handle, const DbSettings& settings, std::string* error);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_
