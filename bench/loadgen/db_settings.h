// Where and how the load generator reaches the database: the ONTOLOGIE_DB_*
// settings with the server's defaults, and a connection opened the way the
// server opens its own.
#ifndef ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_
#define ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_

#include "settings/connect.h"
#include "settings/db_settings.h"

namespace loadgen {

struct DbTarget {
  settings::DbSettings where;
  // The server's options: the option-file group "server" and the session
  // mode, with timeout_s seconds for connecting and for each read or write.
  settings::ConnectOptions how;
};

// The ONTOLOGIE_DB_* settings and the server's options; throws
// std::invalid_argument when ONTOLOGIE_DB_PORT is not a port number.
DbTarget target_from_environment(unsigned timeout_s = 10);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_DB_SETTINGS_H_
