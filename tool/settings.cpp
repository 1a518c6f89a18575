/*
 * Adapts the shared settings reader, whose zero status means success, to a bool.
 */
#include "tool/settings.h"

namespace tool {

bool read_settings(settings::DbSettings* settings) {
  return settings::read_db_settings(settings, "localhost") == 0;
}

}  // namespace tool
