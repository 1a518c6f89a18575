/* sqlrun: the floor of a tool run. Connects as the tool does (the session
 * statement as the connection's first command, no database named on
 * connect, then the database selected), sends each statement given,
 * reads and drops every result, and closes. Prints nothing; status 1 on
 * any failure.
 *
 *   sqlrun SESSION_STATEMENT STATEMENT...
 *
 * Settings come from ONTOLOGIE_DB_HOST, _PORT, _SOCKET, _USER, _PASSWORD
 * and _NAME, with the tool's defaults. */
#include <mysql.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* setting(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value != NULL && *value != '\0' ? value : fallback;
}

/* The same rule as every program of the system: digits only, 0 to 65535.
 * Returns the port, or -1 for any other text. */
static long parse_port(const char* text) {
  long port = 0;
  if (*text == '\0') return -1;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    port = port * 10 + (*c - '0');
    if (port > 65535) return -1;
  }
  return port;
}

static int run(MYSQL* db, const char* statement) {
  if (mysql_real_query(db, statement, strlen(statement)) != 0) return 0;
  MYSQL_RES* result = mysql_store_result(db);
  if (result != NULL) {
    while (mysql_fetch_row(result) != NULL) {
    }
    mysql_free_result(result);
  }
  return mysql_errno(db) == 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: sqlrun SESSION_STATEMENT STATEMENT...\n", stderr);
    return 1;
  }
  long port = parse_port(setting("ONTOLOGIE_DB_PORT", "0"));
  if (port < 0) {
    fputs("sqlrun: ONTOLOGIE_DB_PORT is not a port number\n", stderr);
    return 1;
  }
  MYSQL* db = mysql_init(NULL);
  if (db == NULL) return 1;
  mysql_options(db, MYSQL_INIT_COMMAND, argv[1]);
  const char* host = setting("ONTOLOGIE_DB_HOST", "localhost");
  const char* socket = setting("ONTOLOGIE_DB_SOCKET", NULL);
  int ok = mysql_real_connect(db, host, setting("ONTOLOGIE_DB_USER", "root"),
                              setting("ONTOLOGIE_DB_PASSWORD", NULL), NULL, (unsigned)port, socket,
                              0) != NULL &&
           mysql_select_db(db, setting("ONTOLOGIE_DB_NAME", "ontologie")) == 0;
  for (int i = 2; ok && i < argc; ++i) ok = run(db, argv[i]);
  if (!ok) fprintf(stderr, "sqlrun: %s\n", mysql_error(db));
  mysql_close(db);
  return ok ? 0 : 1;
}
