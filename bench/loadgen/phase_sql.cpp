/*
 * Builds the statement lists for the tool and plan phases, and has the database explain a single
 * statement. Where identifiers are needed, a Session looks the term up by its text and the values
 * it returns go into the later statements. The insterm list needs no identifier, so it opens no
 * connection. A Session lives for one call, and its failures surface as std::runtime_error.
 */
#include "bench/loadgen/phase_sql.h"

#include <mysql.h>

#include <cstdlib>
#include <stdexcept>

#include "bench/loadgen/server_sql.h"
#include "common/statements.h"
#include "tool/names.h"
#include "tool/statements.h"

namespace loadgen {

namespace {

// Owns one connection from constructor to destructor. Copying is deleted because two copies would
// close the same handle.
class Session {
 public:
  explicit Session(const DbTarget& target) {
    std::string error;
    if (!settings::open_connection(&db_, target.where, target.how, &error))
      throw std::runtime_error(error);
  }
  ~Session() { mysql_close(&db_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Every row of the statement's result, each field "" for NULL.
  std::vector<std::vector<std::string>> rows(const std::string& statement,
                                             std::vector<std::string>* names = nullptr) {
    if (mysql_real_query(&db_, statement.data(), statement.size()) != 0)
      throw std::runtime_error(std::string(mysql_error(&db_)) + " in " + statement);
    // Takes the whole result to the client, which leaves the connection free for the next
    // statement. A statement that yields no result set, such as a DELETE, gives null here and
    // throws.
    MYSQL_RES* result = mysql_store_result(&db_);
    if (result == nullptr) throw std::runtime_error("no result for " + statement);
    unsigned fields = mysql_num_fields(result);
    if (names != nullptr)
      for (unsigned i = 0; i < fields; ++i)
        names->push_back(mysql_fetch_field_direct(result, i)->name);
    std::vector<std::vector<std::string>> all;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      all.emplace_back();
      for (unsigned i = 0; i < fields; ++i) all.back().push_back(row[i] ? row[i] : "");
    }
    mysql_free_result(result);
    return all;
  }

  // The first field of the only row, or a throw.
  std::string single(const std::string& statement) {
    auto all = rows(statement);
    if (all.size() != 1 || all.front().empty())
      throw std::runtime_error("not one row for " + statement);
    return all.front().front();
  }

 private:
  MYSQL db_;
};

}  // namespace

std::vector<std::string> tool_insterm_statements(const std::string& text) {
  return {tool::term_rows_statement(text), tool::insert_term_statement(text)};
}

std::vector<std::string> tool_gen_statements(const DbTarget& target, const std::string& text) {
  Session db(target);
  std::vector<std::string> statements = {tool::id_lookup_statement(text)};
  // Throws unless exactly one row has this text, so a missing term ends the call before any
  // relation is read.
  std::string id = db.single(statements.back());
  statements.push_back(tool::generalisations_statement(id));
  std::vector<std::string> columns;
  auto relations = db.rows(statements.back(), &columns);
  // The column is found by its name in the result's header, not by a fixed position. If no name
  // matches, gen_column ends equal to columns.size(), the size test below fails for each row and
  // no name lookup is added.
  std::size_t gen_column = 0;
  while (gen_column < columns.size() && columns[gen_column] != tool::id_term_gen) ++gen_column;
  for (const auto& relation : relations)
    if (gen_column < relation.size())
      statements.push_back(tool::term_name_statement(relation[gen_column]));
  return statements;
}

std::vector<std::string> plan_statements(const DbTarget& target, const std::string& layout,
                                         const std::string& text) {
  if (layout == "tool") return tool_gen_statements(target, text);
  if (layout != "server") throw std::invalid_argument("--layout must be server or tool");
  Session db(target);
  std::string lookup = server_lookup(common::kTerms, common::kTermColumn, text);
  // The identifier comes first in a row of the server's termy.
  int id = std::atoi(db.single(lookup).c_str());
  // The DELETE is only built here, not run. Its clause is given the identifier twice, the SELECT's
  // once.
  return {
      lookup,
      server_statement(common::kSelectFrom, common::kRelations, common::kGeneralisationsClause, id),
      server_statement(common::kDeleteFrom, common::kRelations, common::kRelationsOfTermClause, id,
                       id)};
}

std::string explain(const DbTarget& target, const std::string& statement) {
  Session db(target);
  std::vector<std::string> columns;
  // EXPLAIN makes the database describe its plan instead of carrying the statement out, so a
  // DELETE passed in removes no rows.
  auto rows = db.rows("EXPLAIN " + statement, &columns);
  std::string text;
  auto line = [&text](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "\t" : "") + fields[i];
    text += "\n";
  };
  line(columns);
  for (const auto& row : rows) line(row);
  return text;
}

}  // namespace loadgen
