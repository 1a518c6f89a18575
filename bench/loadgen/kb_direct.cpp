#include "bench/loadgen/kb_direct.h"

#include <cstdlib>
#include <cstring>

namespace loadgen {

namespace {

// SELECT * FROM table WHERE column="value", then the first row with a field
// equal to value in every byte: its field 0 as a number, or 0.
long lookup(MYSQL* db, const std::string& value, const char* column, const char* table,
            std::string* field_out = nullptr, unsigned field_index = 0) {
  std::string statement =
      std::string("SELECT * FROM ") + table + " WHERE " + column + "=\"" + value + "\"";
  if (mysql_query(db, statement.c_str()) != 0) return 0;
  MYSQL_RES* result = mysql_store_result(db);
  if (result == nullptr) return 0;
  unsigned fields = mysql_num_fields(result);
  long found = 0;
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    for (unsigned i = 0; i < fields && found == 0; ++i) {
      if (row[i] == nullptr || std::strcmp(row[i], value.c_str()) != 0) continue;
      found = field_out != nullptr ? 1 : std::atol(row[0]);
      if (field_out != nullptr && row[field_index] != nullptr) *field_out = row[field_index];
    }
    if (found != 0) break;
  }
  mysql_free_result(result);
  return found;
}

long change(MYSQL* db, const std::string& statement) {
  if (mysql_query(db, statement.c_str()) != 0) return 0;
  MYSQL_RES* result = mysql_store_result(db);
  if (result != nullptr) {
    mysql_free_result(result);
    return 0;
  }
  if (mysql_errno(db) != 0 || mysql_field_count(db) != 0) return 0;
  return static_cast<long>(mysql_affected_rows(db));
}

long term_id(MYSQL* db, const std::string& term) { return lookup(db, term, "Term", "termy"); }

}  // namespace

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

void KbDirect::insterm(MYSQL* db, const Request& request, std::string* reply) {
  if (term_id(db, request.arg1) != 0) {
    *reply = "error: term is already in kb\n";
    return;
  }
  long rows = change(db, "INSERT INTO termy (ID_Termu, Term) VALUES ('', '" + request.arg1 + "')");
  *reply = rows != 0 ? "ok: term added\n" : "error: unable to add this record\n";
}

void KbDirect::remterm(MYSQL* db, const Request& request, std::string* reply) {
  long id = term_id(db, request.arg1);
  if (id == 0) {
    *reply = "error: term is not in kb\n";
    return;
  }
  std::string key = std::to_string(id);
  change(db, "DELETE FROM relacje WHERE ID_Termu1=" + key + " OR ID_Termu2=" + key);
  long rows = change(db, "DELETE FROM termy WHERE ID_Termu=" + key);
  *reply = rows != 0 ? "ok: term deleted\n" : "error: unable to delete this record\n";
}

void KbDirect::insrel(MYSQL* db, const Request& request, std::string* reply) {
  long general_id = term_id(db, request.arg1);
  long specific_id = general_id != 0 ? term_id(db, request.arg2) : 0;
  if (specific_id == 0) {
    *reply = "error: could not add relation\n";
    return;
  }
  long rows = change(db, "INSERT INTO relacje (ID_Termu1, ID_Termu2) VALUES(" +
                             std::to_string(general_id) + ", " + std::to_string(specific_id) + ")");
  *reply = rows != 0 ? "ok: relation added\n" : "error: unable to add a new record\n";
}

void KbDirect::remrel(MYSQL* db, const Request& request, std::string* reply) {
  long general_id = term_id(db, request.arg1);
  long specific_id = general_id != 0 ? term_id(db, request.arg2) : 0;
  if (specific_id == 0) {
    *reply = "error: could not delete relation\n";
    return;
  }
  long rows = change(db, "DELETE FROM relacje WHERE ID_Termu1=" + std::to_string(general_id) +
                             " AND ID_Termu2=" + std::to_string(specific_id));
  *reply = rows != 0 ? "ok: relation deleted\n" : "error: unable to delete this record\n";
}

void KbDirect::general(MYSQL* db, const Request& request, std::string* reply) {
  long id = term_id(db, request.arg1);
  if (id == 0) {
    *reply = "error: term is not in kb\n";
    return;
  }
  std::string statement = "SELECT * FROM relacje WHERE ID_Termu2=" + std::to_string(id);
  if (mysql_query(db, statement.c_str()) != 0) {
    *reply = "error: query failed\n";
    return;
  }
  MYSQL_RES* result = mysql_store_result(db);
  if (result == nullptr) {
    *reply = "error: query\n";
    return;
  }
  std::string name;
  *reply = "ok: term has no generalisation\n";
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    if (row[0] != nullptr && lookup(db, row[0], "ID_Termu", "termy", &name, 1) != 0)
      *reply = name + "\n";
  }
  mysql_free_result(result);
}

}  // namespace loadgen
