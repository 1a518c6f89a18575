// insrel and remrel.
#include <mysql.h>

#include "common/command_support.h"
#include "common/commands.h"
#include "common/replies.h"
#include "common/statements.h"

namespace common {

namespace {

// Looks up the general and then the specific term; a term that is not found,
// or a lookup that fails, ends the lookups. Returns 1 when both are stored,
// 0 when one is not, DATABASE_FAILED when a lookup failed.
int both_ids(char* const* tokens, MYSQL* db, int* general_id, int* specific_id) {
  *general_id = term_id(tokens[1], db);
  if (*general_id <= 0) return *general_id < 0 ? DATABASE_FAILED : 0;
  *specific_id = term_id(tokens[2], db);
  if (*specific_id <= 0) return *specific_id < 0 ? DATABASE_FAILED : 0;
  return 1;
}

int add_relation(char* const* tokens, MYSQL* db, char* reply) {
  int id1 = 0, id2 = 0;
  int stored = both_ids(tokens, db, &id1, &id2);
  if (stored == DATABASE_FAILED) return DATABASE_FAILED;
  if (stored == 0) return answer(reply, kRelationTermsMissing, -1);
  int changed = run_change(db, kInsertInto, kRelations, kInsertRelationClause, id1, id2);
  if (database_lost(changed, db)) return DATABASE_FAILED;
  return report_change(changed, reply, "Unable to add to kb", kRelationNotAdded, kRelationAdded);
}

int remove_relation(char* const* tokens, MYSQL* db, char* reply) {
  int id1 = 0, id2 = 0;
  int stored = both_ids(tokens, db, &id1, &id2);
  if (stored == DATABASE_FAILED) return DATABASE_FAILED;
  if (stored == 0) return answer(reply, kRelationNotDeleted, -1);
  int changed = run_change(db, kDeleteFrom, kRelations, kRelationClause, id1, id2);
  if (database_lost(changed, db)) return DATABASE_FAILED;
  return report_change(changed, reply, "Unable to delete from kb", kRecordNotDeleted,
                       kRelationDeleted);
}

}  // namespace

int insrel(char* const* tokens, char* reply) {
  return run_command(tokens, 2, reply, "error: unable to connect to db\n", add_relation);
}

int remrel(char* const* tokens, char* reply) {
  return run_command(tokens, 2, reply, "error: could not connect to db\n", remove_relation);
}

}  // namespace common
