/*
 * Builds the load generator's database target from the environment; a nonzero result from the
 * settings reader becomes an exception, so no half-filled target is returned.
 */
#include "bench/loadgen/db_settings.h"

#include <stdexcept>

namespace loadgen {

DbTarget target_from_environment(unsigned timeout_s) {
  DbTarget target;
  if (settings::read_db_settings(&target.where, "127.0.0.1") != 0)
    throw std::invalid_argument("ONTOLOGIE_DB_PORT is not a port number");
  target.how.option_group = "server";
  target.how.connect_timeout_s = timeout_s;
  target.how.io_timeout_s = timeout_s;
  return target;
}

}  // namespace loadgen
