#include "ontologie/settings.h"

#include <cerrno>
#include <cstdlib>

#include "ontologie/failure.h"

namespace ontologie {

namespace {

std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

// A whole decimal number from 0 to 65535, digits only; -1 otherwise.
long parse_port(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > 65535) return -1;
  return value;
}

}  // namespace

ConnectionSettings read_settings(const std::string& database_override) {
  ConnectionSettings settings;
  settings.host = setting("ONTOLOGIE_DB_HOST", "localhost");
  settings.socket = setting("ONTOLOGIE_DB_SOCKET", "");
  settings.user = setting("ONTOLOGIE_DB_USER", "root");
  settings.password = setting("ONTOLOGIE_DB_PASSWORD", "");
  settings.database =
      database_override.empty() ? setting("ONTOLOGIE_DB_NAME", "ontologie") : database_override;
  std::string port_text = setting("ONTOLOGIE_DB_PORT", "0");
  long port = parse_port(port_text);
  if (port < 0) throw Failure::usage("ONTOLOGIE_DB_PORT is not a port number: " + port_text);
  settings.port = static_cast<unsigned>(port);
  return settings;
}

}  // namespace ontologie
