// The database settings that every program of the system reads from the
// environment, and the statement that every database session starts with.
// Plain functions over the environment's own texts, so that the server's
// byte-buffer code and the class-based programs can both use them.
#ifndef ONTOLOGIE_SETTINGS_DB_SETTINGS_H_
#define ONTOLOGIE_SETTINGS_DB_SETTINGS_H_

#include <string>

namespace settings {

// Statements rely on a non-strict session (an empty text given to the
// automatic identifier column yields the next value; strict modes refuse it,
// NO_AUTO_VALUE_ON_ZERO stores 0) and on double quotes delimiting texts
// (ANSI_QUOTES makes them names). Each session sets this itself instead of
// depending on the database server's global mode.
inline constexpr char kSessionModeStatement[] = "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'";

// kSessionModeStatement, also naming the program in the record of changes
// (ontologie/history.h): it sets @ontologie_program to program and, with
// change_per_connection, @ontologie_change_scope to 'connection', so that
// every change of the session is one entry (for a program whose connection
// carries one command). A program name of other characters than letters,
// digits, blanks, '-', '_' and '.' is left out, as is a null one.
std::string session_statement(const char* program, bool change_per_connection);

// The value of the environment variable `name`, or `fallback` when it is
// unset or empty.
const char* environment_text(const char* name, const char* fallback);

// Reads a port: a whole decimal number from `lowest` to 65535, digits only
// (no sign, no space). Returns the port, or -1 for any other text.
long parse_port(const char* text, long lowest);

// Where to connect. Texts point into the environment or are the defaults;
// a null socket or password leaves the choice to the client library.
struct DbSettings {
  const char* host;      // ONTOLOGIE_DB_HOST, the caller's default
  unsigned port;         // ONTOLOGIE_DB_PORT, 0: the library's default
  const char* socket;    // ONTOLOGIE_DB_SOCKET, null
  const char* user;      // ONTOLOGIE_DB_USER, "root"
  const char* password;  // ONTOLOGIE_DB_PASSWORD, null
  const char* database;  // ONTOLOGIE_DB_NAME, "ontologie"
};

// Fills settings from the ONTOLOGIE_DB_* variables, an unset or empty one
// giving its default (the host's is the caller's: the programs differ).
// Returns 0, or -1 when ONTOLOGIE_DB_PORT is not a port from 0 to 65535;
// the port is then 0 and every other field is filled all the same.
int read_db_settings(DbSettings* settings, const char* default_host);

}  // namespace settings

#endif  // ONTOLOGIE_SETTINGS_DB_SETTINGS_H_
