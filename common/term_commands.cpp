// insterm and remterm.
#include <mysql.h>

#include "common/command_support.h"
#include "common/commands.h"
#include "common/messages.h"
#include "common/replies.h"
#include "common/statements.h"

namespace common {

namespace {

// Looks the term up before inserting it: a negative id is a failed lookup, 0 means the term is
// free, and any other id means it is already stored.
int add_term(char* const* tokens, MYSQL* db, char* reply) {
  const char* term = tokens[1];
  int id = term_id(term, db);
  if (id < 0) return DATABASE_FAILED;
  if (id != 0) {
    warning("Tried to add existing term");
    return answer(reply, kTermAlreadyStored, -1);
  }
  int changed = run_change(db, kInsertInto, kTerms, kInsertTermClause, term);
  if (database_lost(changed, db)) return DATABASE_FAILED;
  return report_change(changed, reply, "Unable to add to kb", kTermNotAdded, kTermAdded);
}

// Deletes the relations before the term, so that a stop between the two statements leaves no
// relation pointing at a missing term.
int remove_term(char* const* tokens, MYSQL* db, char* reply) {
  int id = term_id(tokens[1], db);
  if (id < 0) return DATABASE_FAILED;
  if (id == 0) {
    warning("Tried to remove not existing term");
    return answer(reply, kTermNotStored, -1);
  }
  // The id fills both places of the clause: for id 7, rows with 7 as the general or as the
  // specific term go.
  int changed = run_change(db, kDeleteFrom, kRelations, kRelationsOfTermClause, id, id);
  if (database_lost(changed, db)) return DATABASE_FAILED;
  // A term without relations deletes none; the term itself goes all the same.
  if (changed <= 0) {
    warning("Unable to delete relations from kb");
  } else {
    log_number(changed);
  }
  changed = run_change(db, kDeleteFrom, kTerms, kTermByIdClause, id);
  if (database_lost(changed, db)) return DATABASE_FAILED;
  // The reply rests on this second delete alone; the outcome of the first, unless the database was
  // lost, reaches only the log.
  return report_change(changed, reply, "Unable to delete from kb", kRecordNotDeleted, kTermDeleted);
}

}  // namespace

int insterm(char* const* tokens, char* reply) {
  return run_command(tokens, 1, reply, "error: unable to connect to db\n", add_term);
}

int remterm(char* const* tokens, char* reply) {
  return run_command(tokens, 1, reply, "error: no connection to db \n", remove_term);
}

}  // namespace common
