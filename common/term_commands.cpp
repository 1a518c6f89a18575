// insterm and remterm.
#include <mysql.h>

#include "command_support.h"
#include "commands.h"
#include "database.h"
#include "messages.h"

namespace {

int add_term(const char* term, MYSQL* db, char* reply) {
  if (term_id(term, db) != 0) {
    warning("Tried to add existing term");
    return answer(reply, "error: term is already in kb\n", -1);
  }
  int changed = run_change(db, "INSERT INTO ", kTerms, " (ID_Termu, Term) VALUES ('', '%s')", term);
  if (changed == 0) {
    warning("Unable to add to kb");
    return answer(reply, "error: unable to add this record\n", -1);
  }
  log_number(changed);
  return answer(reply, "ok: term added\n", 0);
}

int remove_term(const char* term, MYSQL* db, char* reply) {
  int id = term_id(term, db);
  if (id == 0) {
    warning("Tried to remove not existing term");
    return answer(reply, "error: term is not in kb\n", -1);
  }
  int changed =
      run_change(db, "DELETE FROM ", kRelations, " WHERE ID_Termu1=%d OR ID_Termu2=%d", id, id);
  if (changed == 0) {
    warning("Unable to delete relations from kb");
  } else {
    log_number(changed);
  }
  changed = run_change(db, "DELETE FROM ", kTerms, " WHERE ID_Termu=%d", id);
  if (changed == 0) {
    warning("Unable to delete from kb");
    return answer(reply, "error: unable to delete this record\n", -1);
  }
  log_number(changed);
  return answer(reply, "ok: term deleted\n", 0);
}

}  // namespace

int insterm(char* const* tokens, char* reply) {
  if (!terms_fit(tokens, 1, reply)) return -1;
  MYSQL db;
  if (connect_db(&db) != 0) return connect_failed(reply, "error: unable to connect to db\n");
  int result = add_term(tokens[1], &db, reply);
  mysql_close(&db);
  return result;
}

int remterm(char* const* tokens, char* reply) {
  if (!terms_fit(tokens, 1, reply)) return -1;
  MYSQL db;
  if (connect_db(&db) != 0) return connect_failed(reply, "error: no connection to db \n");
  int result = remove_term(tokens[1], &db, reply);
  mysql_close(&db);
  return result;
}
