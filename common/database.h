// Database access for the knowledge-base commands: one connection per
// command, lookups that compare in the program, and data-changing
// statements. Failures are reported as warnings on standard error and as
// the results below; nothing here ends the process.
#ifndef ONTOLOGIE_COMMON_DATABASE_H_
#define ONTOLOGIE_COMMON_DATABASE_H_

#include <mysql.h>

#include "common/settings.h"
#include "common/sizes.h"

namespace common {

// Hands connect_db the settings of every later connection. The server reads
// them once at start, before it forks, so that each child connects with
// them and none reads the environment again. Until they are handed, it
// uses the defaults of an empty environment.
void use_db_settings(const DbSettings& settings);

// Opens the connection for one command on the caller's handle, with the
// settings handed to use_db_settings, the option-file group "server", and a session SQL
// mode of its own (not strict, so that an empty identifier text gets the
// next automatic value; no ANSI_QUOTES, so that double quotes delimit
// texts). Returns 0 when connected: the caller then closes the handle with
// mysql_close. Returns -1 with the warning "Failed to connect to database\n"
// followed by the client library's error text (so two lines, the second
// empty when the library has no text) when not; the handle is then already
// released and must not be closed.
int connect_db(MYSQL* handle);

// Sends one statement with mysql_query, again after a short pause when the
// database refused it for a lock conflict (settings/lock_retry.h). Returns 0
// when it was accepted, -1 when refused: mysql_errno tells why.
int send_query(const char* statement, MYSQL* handle);

// Runs one statement that changes data (through send_query). Returns the number of rows it
// changed (cut to int); 0 when it changed nothing, or returned rows ("Done
// select, but the result is gone..."); -1 when the database refused it
// ("Failed to query database" or "Query failed", each followed by a line
// with the database's reason): database_unavailable then tells whether for
// the data or for the database's own state.
int query_db(const char* statement, MYSQL* handle);

// Looks value up with SELECT * FROM table WHERE column="value" and returns
// field 0, as a decimal integer, of the first row that holds value in one of
// its fields byte for byte (so letter case always counts). Returns 0 only
// when the lookup ran and no row holds value ("Retrieved rows but no
// match"), and -1 when the lookup failed, so that nothing is known about the
// value ("Failed to query database" or "Query failed" with the database's
// reason on the next line, as query_db gives them, "Not a SELECT query",
// or "Statement too long" when the statement would not fit STATEMENT_SIZE
// and so is not sent). value, column and table must not contain double
// quotes.
int exists(const char* value, const char* column, const char* table, MYSQL* handle);

// The same lookup; copies field number index of the first matching row into
// out (out_size bytes, cut to fit and always NUL-terminated when out_size >
// 0; a NULL field copies as empty) and returns 1. Leaves out untouched and
// returns 0 when no row holds value or the row has no field index, or -1
// when the lookup failed.
int exists(const char* value, const char* column, const char* table, MYSQL* handle, char* out,
           int out_size, int index);

// Warns what, followed by a line with the database's reason for refusing
// the last statement on handle (mysql_error).
void warn_refused(const char* what, MYSQL* handle);

// True when the last statement on handle failed because the database
// cannot serve at all (the connection broke, the server is shutting down,
// a cluster node is not ready, a lock conflict outlasted its retries), as
// opposed to a refusal of this statement for the data (a key, a value).
bool database_unavailable(MYSQL* handle);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_DATABASE_H_
