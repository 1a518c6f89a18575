#include "common/settings.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char* setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

// Parses a whole decimal number within [low, high]; -1 otherwise.
long parse_number(const char* text, long low, long high) {
  if (text[0] < '0' || text[0] > '9') return -1;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return -1;
  return value;
}

}  // namespace

int read_db_settings(DbSettings* settings) {
  settings->host = setting("ONTOLOGIE_DB_HOST", "127.0.0.1");
  settings->socket = setting("ONTOLOGIE_DB_SOCKET", nullptr);
  settings->user = setting("ONTOLOGIE_DB_USER", "root");
  settings->password = setting("ONTOLOGIE_DB_PASSWORD", nullptr);
  settings->database = setting("ONTOLOGIE_DB_NAME", "ontologie");
  long port = parse_number(setting("ONTOLOGIE_DB_PORT", "0"), 0, 65535);
  settings->port = port < 0 ? 0 : static_cast<unsigned>(port);
  return port < 0 ? -1 : 0;
}

int read_kb_port() {
  return static_cast<int>(parse_number(setting("ONTOLOGIE_KB_PORT", "42000"), 1, 65535));
}

int read_kb_address(in_addr* address) {
  const char* text = setting("ONTOLOGIE_KB_ADDRESS", nullptr);
  if (text == nullptr) {
    address->s_addr = htonl(INADDR_ANY);
    return 0;
  }
  return inet_pton(AF_INET, text, address) == 1 ? 0 : -1;
}
