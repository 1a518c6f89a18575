/*
 * Reads the database settings from the environment and builds the SET statement for a session.
 * read_db_settings takes its texts through environment_text and checks the port with parse_port.
 * The texts are getenv's own pointers, not copies, so they hold only while those variables are
 * left unchanged.
 */
#include "settings/db_settings.h"

#include <cstdlib>

namespace settings {

const char* environment_text(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

long parse_port(const char* text, long lowest) {
  if (text[0] == '\0') return -1;
  long port = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    // 42000 builds up as 4, 42, 420, 4200, 42000. Before this step port is at most 65535, so the
    // result is at most 655359.
    port = port * 10 + (*c - '0');
    if (port > 65535) return -1;  // also keeps a long run of digits from overflowing
  }
  return port < lowest ? -1 : port;
}

int read_db_settings(DbSettings* settings, const char* default_host) {
  settings->host = environment_text("ONTOLOGIE_DB_HOST", default_host);
  settings->socket = environment_text("ONTOLOGIE_DB_SOCKET", nullptr);
  settings->user = environment_text("ONTOLOGIE_DB_USER", "root");
  settings->password = environment_text("ONTOLOGIE_DB_PASSWORD", nullptr);
  settings->database = environment_text("ONTOLOGIE_DB_NAME", "ontologie");
  // A lowest port of 0 lets the default "0" pass, so -1 can only come from a text that was set.
  long port = parse_port(environment_text("ONTOLOGIE_DB_PORT", "0"), 0);
  settings->port = port < 0 ? 0 : static_cast<unsigned>(port);
  return port < 0 ? -1 : 0;
}

namespace {

bool plain_name(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
    bool digit = *c >= '0' && *c <= '9';
    // session_statement puts the name between single quotes unescaped, so a quote or backslash
    // must not get through.
    if (!letter && !digit && *c != ' ' && *c != '-' && *c != '_' && *c != '.') return false;
  }
  return true;
}

}  // namespace

std::string session_statement(const char* program, bool change_per_connection) {
  std::string statement = kSessionModeStatement;
  if (plain_name(program)) statement += std::string(", @ontologie_program='") + program + "'";
  if (change_per_connection) statement += ", @ontologie_change_scope='connection'";
  return statement;
}

}  // namespace settings
