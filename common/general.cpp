// general: names a direct generalisation of a term.
#include <mysql.h>

#include <cstdio>

#include "common/command_support.h"
#include "common/commands.h"
#include "common/database.h"
#include "common/messages.h"
#include "common/replies.h"
#include "common/sizes.h"
#include "common/statements.h"

namespace common {

namespace {

// Each row replaces the reply of the row before, so the reply names the
// generalisation of the last row delivered. A row whose general term is no
// longer stored names nothing and leaves the reply as it was. Returns 0, or
// DATABASE_FAILED when a lookup failed.
int name_last_generalisation(MYSQL_RES* rows, MYSQL* db, char* reply) {
  answer(reply, kNoGeneralisation, 0);
  while (MYSQL_ROW row = mysql_fetch_row(rows)) {
    if (row[0] == nullptr) continue;
    char name[CLAUSE_SIZE];
    int found = exists(row[0], kIdColumn, kTerms, db, name, sizeof name, kTermField);
    if (found < 0) return DATABASE_FAILED;
    if (found == 1) std::snprintf(reply, REPLY_SIZE, "%s\n", name);
  }
  return 0;
}

int generalise(char* const* tokens, MYSQL* db, char* reply) {
  int id = term_id(tokens[1], db);
  if (id < 0) return DATABASE_FAILED;
  if (id == 0) {
    warning("Tried to generalize not existing term");
    return answer(reply, kTermNotStored, -1);
  }
  char statement[STATEMENT_SIZE];
  if (!build_statement(statement, kSelectFrom, kRelations, kGeneralisationsClause, id)) {
    return answer(reply, kQueryFailed, -1);
  }
  log_line(statement);
  // Refused for the database's own state (a lost connection, a lock that
  // outlasted its retries), before or while the rows came: nothing is known
  // about the relations then.
  if (send_query(statement, db) != 0) {
    warn_refused("Failed to query DB", db);
    if (database_unavailable(db)) return DATABASE_FAILED;
    return answer(reply, kQueryFailed, -1);
  }
  MYSQL_RES* rows = mysql_store_result(db);
  if (rows == nullptr) {
    const char* what = "Query either failed or return nothing";
    bool refused = mysql_errno(db) != 0;
    if (refused) {
      warn_refused(what, db);
    } else {
      warning(what);
    }
    if (refused && database_unavailable(db)) return DATABASE_FAILED;
    return answer(reply, kQueryEmpty, -1);
  }
  int result = name_last_generalisation(rows, db, reply);
  mysql_free_result(rows);
  return result;
}

}  // namespace

int general(char* const* tokens, char* reply) {
  return run_command(tokens, 1, reply, "error: no connection to db\n", generalise);
}

}  // namespace common
