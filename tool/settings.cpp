#include "tool/settings.h"

#include <cstdlib>

namespace {

void take(const char* variable, std::string& setting) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] != '\0') setting = value;
}

// A decimal number from 0 to 65535, nothing else.
std::optional<unsigned int> port_number(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<unsigned int>(c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

}  // namespace

DbSettings db_settings_from_environment() {
  DbSettings settings;
  take("ONTOLOGIE_DB_HOST", settings.host);
  take("ONTOLOGIE_DB_SOCKET", settings.socket);
  take("ONTOLOGIE_DB_USER", settings.user);
  take("ONTOLOGIE_DB_PASSWORD", settings.password);
  take("ONTOLOGIE_DB_NAME", settings.database);
  std::string port;
  take("ONTOLOGIE_DB_PORT", port);
  if (!port.empty()) settings.port = port_number(port);
  return settings;
}
