/*
 * Reads connection settings from the environment and supplies the defaults for host, port and
 * listening address.
 */
#include "common/settings.h"

#include <arpa/inet.h>

namespace common {

int read_db_settings(DbSettings* settings) {
  // The parameter does not hide the namespace, since lookup before :: ignores variables.
  return settings::read_db_settings(settings, "127.0.0.1");
}

int read_kb_port() {
  return static_cast<int>(
      settings::parse_port(settings::environment_text("ONTOLOGIE_KB_PORT", "42000"), 1));
}

int read_kb_address(in_addr* address) {
  const char* text = settings::environment_text("ONTOLOGIE_KB_ADDRESS", nullptr);
  if (text == nullptr) {
    address->s_addr = htonl(INADDR_ANY);
    return 0;
  }
  return inet_pton(AF_INET, text, address) == 1 ? 0 : -1;
}

}  // namespace common
