// The one way every program opens a connection to the database: the
// settings of db_settings.h, the session's SQL mode and the options below.
#ifndef ONTOLOGIE_SETTINGS_CONNECT_H_
#define ONTOLOGIE_SETTINGS_CONNECT_H_

#include <mysql.h>

#include <string>

#include "settings/db_settings.h"

namespace settings {

// How to connect, beyond where. The defaults suit a program that talks to
// its own database and waits as long as the client library does.
struct ConnectOptions {
  // Start the session with kSessionModeStatement. Off only for a session
  // that must see the database server's own mode.
  bool session_mode = true;
  // With the session's mode, how the program names itself in the record
  // of changes (session_statement in db_settings.h): its name, or null,
  // and whether each connection's changes are one entry.
  const char* program = nullptr;
  bool change_per_connection = false;
  // With the session's mode, seconds that each statement of the session
  // may run before the database stops it (max_statement_time); 0: no bound.
  unsigned statement_timeout_s = 0;
  // A group of the client library's option files to read as well (the
  // server reads "server"); null reads none.
  const char* option_group = nullptr;
  // Seconds for connecting; 0 keeps the library's default.
  unsigned connect_timeout_s = 0;
  // Seconds for each read and each write on the connection; 0 keeps the
  // library's default (wait for ever).
  unsigned io_timeout_s = 0;
  // Connect to settings.database; false connects to no database.
  bool select_database = true;
  // Flags for mysql_real_connect, such as CLIENT_MULTI_STATEMENTS.
  unsigned long client_flags = 0;
  // The connection's character set; null keeps the client library's
  // default. "binary" sends and receives texts as bytes, unconverted.
  const char* character_set = nullptr;
  // Called with the handle and prepare_context after the options above are
  // set and before connecting, for options of the caller's own (such as
  // its handler of local data, which must be in place before the server
  // can ask for any).
  void (*prepare)(MYSQL* handle, void* context) = nullptr;
  void* prepare_context = nullptr;
};

// Initialises the caller's handle with mysql_init, sets the options and
// connects with the settings. Returns true when connected: the caller then
// closes the handle with mysql_close. Returns false when not, with the
// handle already released (it must not be closed) and, when error is not
// null, the client library's reason in *error (and its number in *code,
// when that is not null).
bool open_connection(MYSQL* handle, const DbSettings& settings, const ConnectOptions& options,
                     std::string* error, unsigned* code = nullptr);

}  // namespace settings

#endif  // ONTOLOGIE_SETTINGS_CONNECT_H_
