/*
 * Carries out each request on its own connection: run opens it, picks the method for the command
 * and closes it. The methods turn terms into ids with lookup, then send their statements through
 * change or read rows themselves. The reply follows from what was found or how many rows changed.
 * Once the connection is open, a database failure shows up in the reply and not as a false return.
 */
#include "bench/loadgen/kb_direct.h"

#include <cstdlib>
#include <cstring>

#include "bench/loadgen/server_sql.h"
#include "common/replies.h"
#include "common/statements.h"

namespace loadgen {

namespace {

// The server's lookup of value in column of table, then the first row with
// a field equal to value in every byte: its field 0 as a number, or 0.
int lookup(MYSQL* db, const std::string& value, const char* column, const char* table,
           std::string* field_out = nullptr, unsigned field_index = 0) {
  char query[common::STATEMENT_SIZE];
  int length =
      std::snprintf(query, sizeof query, common::kLookupFormat, table, column, value.c_str());
  // snprintf returns the length it wanted, so a value too long for the buffer sends no query
  // instead of a cut one. The caller sees 0, the same as for a value not found.
  if (length < 0 || length >= common::STATEMENT_SIZE || mysql_query(db, query) != 0) return 0;
  // The whole result is held on the client, so leaving the loop early does not leave unread rows
  // on the connection.
  MYSQL_RES* result = mysql_store_result(db);
  if (result == nullptr) return 0;
  unsigned fields = mysql_num_fields(result);
  int found = 0;
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    for (unsigned i = 0; i < fields && found == 0; ++i) {
      // Depending on its collation, the database may take "Cat" and "cat" as equal; the byte
      // comparison drops such a row.
      if (row[i] == nullptr || std::strcmp(row[i], value.c_str()) != 0) continue;
      // With field_out the caller wants the text, so 1 just means found. Without it the number is
      // the answer, and a row whose field 0 reads as 0 does not end the search.
      found = field_out != nullptr ? 1 : std::atoi(row[0]);
      if (field_out != nullptr && row[field_index] != nullptr) *field_out = row[field_index];
    }
    if (found != 0) break;
  }
  mysql_free_result(result);
  return found;
}

// Returns the number of affected rows. A failed statement and one that changes nothing both give
// 0, and so does one that yields a result set, which is freed so that the connection can take the
// next statement.
long change(MYSQL* db, const std::string& statement) {
  if (mysql_query(db, statement.c_str()) != 0) return 0;
  MYSQL_RES* result = mysql_store_result(db);
  if (result != nullptr) {
    mysql_free_result(result);
    return 0;
  }
  // mysql_store_result gives null both for a statement without rows and for a failed fetch. A
  // nonzero field count means that rows were due, so the affected count would not be a count of
  // changes.
  if (mysql_errno(db) != 0 || mysql_field_count(db) != 0) return 0;
  return static_cast<long>(mysql_affected_rows(db));
}

// 0 stands for a term that is not stored, so callers test for it before they put the id into a
// statement.
int term_id(MYSQL* db, const std::string& term) {
  return lookup(db, term, common::kTermColumn, common::kTerms);
}

}  // namespace

// Opening and closing happen inside the call, so a caller that times it measures the connection's
// cost along with the statements.
bool KbDirect::run(const Request& request, std::string* reply, std::string* error) {
  MYSQL db;
  if (!settings::open_connection(&db, target_.where, target_.how, error)) return false;
  switch (request.command) {
    case Command::INSTERM:
      insterm(&db, request, reply);
      break;
    case Command::REMTERM:
      remterm(&db, request, reply);
      break;
    case Command::INSREL:
      insrel(&db, request, reply);
      break;
    case Command::REMREL:
      remrel(&db, request, reply);
      break;
    case Command::GENERAL:
      general(&db, request, reply);
      break;
  }
  mysql_close(&db);
  return true;
}

// The lookup comes first so that a stored term gets its own reply; kTermNotAdded is left for an
// insert that failed or added no row.
void KbDirect::insterm(MYSQL* db, const Request& request, std::string* reply) {
  if (term_id(db, request.arg1) != 0) {
    *reply = common::kTermAlreadyStored;
    return;
  }
  long rows = change(db, server_statement(common::kInsertInto, common::kTerms,
                                          common::kInsertTermClause, request.arg1.c_str()));
  *reply = rows != 0 ? common::kTermAdded : common::kTermNotAdded;
}

void KbDirect::remterm(MYSQL* db, const Request& request, std::string* reply) {
  int id = term_id(db, request.arg1);
  if (id == 0) {
    *reply = common::kTermNotStored;
    return;
  }
  // Relations go before the term, so that a failure in between cannot leave relations to a term
  // already deleted. The count is ignored because a term may have no relations.
  change(db, server_statement(common::kDeleteFrom, common::kRelations,
                              common::kRelationsOfTermClause, id, id));
  long rows = change(
      db, server_statement(common::kDeleteFrom, common::kTerms, common::kTermByIdClause, id));
  *reply = rows != 0 ? common::kTermDeleted : common::kRecordNotDeleted;
}

void KbDirect::insrel(MYSQL* db, const Request& request, std::string* reply) {
  int general_id = term_id(db, request.arg1);
  // A missing first term skips the second lookup and passes 0 on, so the single test below covers
  // both terms.
  int specific_id = general_id != 0 ? term_id(db, request.arg2) : 0;
  if (specific_id == 0) {
    *reply = common::kRelationTermsMissing;
    return;
  }
  long rows = change(db, server_statement(common::kInsertInto, common::kRelations,
                                          common::kInsertRelationClause, general_id, specific_id));
  *reply = rows != 0 ? common::kRelationAdded : common::kRelationNotAdded;
}

// Two replies tell the failures apart: kRelationNotDeleted when either term is unknown,
// kRecordNotDeleted when both are known but the delete removed no row.
void KbDirect::remrel(MYSQL* db, const Request& request, std::string* reply) {
  int general_id = term_id(db, request.arg1);
  int specific_id = general_id != 0 ? term_id(db, request.arg2) : 0;
  if (specific_id == 0) {
    *reply = common::kRelationNotDeleted;
    return;
  }
  long rows = change(db, server_statement(common::kDeleteFrom, common::kRelations,
                                          common::kRelationClause, general_id, specific_id));
  *reply = rows != 0 ? common::kRelationDeleted : common::kRecordNotDeleted;
}

void KbDirect::general(MYSQL* db, const Request& request, std::string* reply) {
  int id = term_id(db, request.arg1);
  if (id == 0) {
    *reply = common::kTermNotStored;
    return;
  }
  std::string query =
      server_statement(common::kSelectFrom, common::kRelations, common::kGeneralisationsClause, id);
  if (mysql_query(db, query.c_str()) != 0) {
    *reply = common::kQueryFailed;
    return;
  }
  // The rows must be stored before the loop, since lookup sends another query on the same
  // connection; the client library refuses that while rows are still unread.
  MYSQL_RES* result = mysql_store_result(db);
  if (result == nullptr) {
    *reply = common::kQueryEmpty;
    return;
  }
  std::string name;
  *reply = common::kNoGeneralisation;
  // Each row whose term is found overwrites the reply, so with several generalisations the last
  // one is returned. If no row leads to a term, kNoGeneralisation stands.
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    if (row[0] != nullptr &&
        lookup(db, row[0], common::kIdColumn, common::kTerms, &name, common::kTermField) != 0)
      *reply = name + "\n";
  }
  mysql_free_result(result);
}

}  // namespace loadgen
