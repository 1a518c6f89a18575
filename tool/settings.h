// Connection settings of the tool, read from the environment.
#ifndef ONTOLOGIE_TOOL_SETTINGS_H_
#define ONTOLOGIE_TOOL_SETTINGS_H_

#include <optional>
#include <string>

namespace tool {

struct DbSettings {
  std::string host = "localhost";
  // 0 leaves the port to the client library; empty when the setting is no
  // port number, so that connecting fails instead of reaching another server.
  std::optional<unsigned int> port = 0u;
  std::string socket;  // empty: the client library's default
  std::string user = "root";
  std::string password;  // empty: none
  std::string database = "ontologie";
};

// Each of ONTOLOGIE_DB_HOST, _PORT, _SOCKET, _USER, _PASSWORD and _NAME that
// is set to a non-empty value replaces its default.
DbSettings db_settings_from_environment();

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_SETTINGS_H_
