/*
 * Finds, creates and checks the two tables, and turns database errors into the names of crashed
 * ones. Creation runs either the command tool's own statements or the server's script, split here
 * into single statements. Crashes are found in two ways: by asking the database to check the
 * tables, or by reading the number and message of an error that a statement has already met. Both
 * give plain table names, which the message function joins into advice for the user.
 */
#include "ontologie/tables.h"

#include <algorithm>

#include "ontologie/queries.h"
#include "ontologie/server_schema.h"
#include "ontologie/statements.h"
#include "tool/statements.h"

namespace ontologie {

namespace {

// Errors of the database that a crashed MyISAM or Aria table causes; the
// database sends some of them with the storage engine's own number.
const unsigned kCrashedOnUsage = 1194;   // ER_CRASHED_ON_USAGE
const unsigned kCrashedOnRepair = 1195;  // ER_CRASHED_ON_REPAIR
const unsigned kNotKeyFile = 1034;       // ER_NOT_KEYFILE: the index is corrupt
const unsigned kEngineError = 1030;      // ER_GET_ERRNO: "Got error N ... from storage engine"
// The storage engine's own numbers: HA_ERR_CRASHED, HA_ERR_WRONG_IN_RECORD,
// HA_ERR_CRASHED_ON_REPAIR, HA_ERR_CRASHED_ON_USAGE.
const unsigned kEngineCrashed[] = {126, 127, 144, 145};

// Terms first, then relations: existing_tables reports in this order, and crashed_tables_in_error
// returns the whole list when it cannot tell which table is meant.
const std::vector<std::string>& layout_tables() {
  static const std::vector<std::string> tables = {kToolLayout.terms, kToolLayout.relations};
  return tables;
}

std::string trimmed(std::string_view text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return "";
  std::size_t last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}

// The table that a message quotes first ('./db/termy' or 'termy'), by its
// own name, or empty.
std::string quoted_table(std::string_view message) {
  std::size_t open = message.find('\'');
  if (open == std::string_view::npos) return "";
  std::size_t close = message.find('\'', open + 1);
  if (close == std::string_view::npos) return "";
  std::string_view path = message.substr(open + 1, close - open - 1);
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The word before the number and the space after it make the match exact: "Got error 145 from
// storage engine" counts as a crash, while "error 1450 " does not pass for 145.
bool quotes_engine_crash(std::string_view message) {
  for (unsigned number : kEngineCrashed) {
    if (message.find("error " + std::to_string(number) + " ") != std::string_view::npos)
      return true;
  }
  return false;
}

bool crash_checked(std::string_view engine) { return engine == "MyISAM" || engine == "Aria"; }

}  // namespace

std::vector<std::string> existing_tables(Database& db) {
  std::vector<std::string> found;
  db.each_row(sql::table_engines(kToolLayout.terms, kToolLayout.relations),
              [&found](const Row& row) { found.emplace_back(row.text(0)); });
  std::vector<std::string> ordered;
  // Walks the fixed list rather than the rows found, so the result does not depend on the order in
  // which the database returns them.
  for (const std::string& table : layout_tables()) {
    if (std::count(found.begin(), found.end(), table)) ordered.push_back(table);
  }
  return ordered;
}

std::vector<std::string> script_statements(std::string_view script) {
  std::string code;
  while (!script.empty()) {
    std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // A last line without a newline has been taken whole by substr above; emptying the script then
    // ends the loop.
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
    // Dropped before the split, so a semicolon in a comment line ends no statement. A comment that
    // follows code on its line stays in, and its semicolons would split.
    if (trimmed(line).rfind("--", 0) == 0) continue;
    code.append(line);
    code += '\n';
  }
  std::vector<std::string> statements;
  std::size_t start = 0;
  // For "A;\nB" the first pass takes "A" and moves start past the semicolon; the next finds no
  // semicolon, takes the rest as "B" and stops. Blank pieces, such as the newline after a final
  // semicolon, are skipped.
  for (std::size_t end = code.find(';'); start < code.size(); end = code.find(';', start)) {
    std::string statement = trimmed(std::string_view(code).substr(start, end - start));
    if (!statement.empty()) statements.push_back(std::move(statement));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return statements;
}

void create_tables(Database& db, const Layout& layout) {
  // Compared by address, not by names: callers must pass kToolLayout itself, as a copy of it would
  // get the server's tables.
  if (&layout == &kToolLayout) {
    db.execute(tool::create_relations_statement());
    db.execute(tool::create_terms_statement());
    return;
  }
  for (const std::string& statement : script_statements(kServerSchema)) db.execute(statement);
}

std::vector<std::string> crashed_tables(Database& db, const Layout& layout) {
  std::vector<std::string> checked;
  db.each_row(sql::table_engines(layout.terms, layout.relations), [&checked](const Row& row) {
    if (crash_checked(row.text(1))) checked.emplace_back(row.text(0));
  });
  // Without this, tables that are missing or of other engines would leave CHECK TABLE with an
  // empty list.
  if (checked.empty()) return {};
  std::string list;
  for (const std::string& table : checked) list += (list.empty() ? "" : ", ") + table;
  // Each table ends in one status row; "OK", or "Table is already up to
  // date" for one that nothing changed since its last check, is healthy.
  std::vector<std::string> crashed;
  db.each_row(sql::check_tables(list), [&crashed](const Row& row) {
    // The check names a table with its database, so "db.termy" becomes "termy"; without a dot,
    // npos + 1 wraps to 0 and the whole name is kept.
    std::string table = std::string(row.text(0)).substr(row.text(0).find('.') + 1);
    bool healthy = row.text(3) == "OK" || row.text(3) == "Table is already up to date";
    bool failed = row.text(2) == "error" || (row.text(2) == "status" && !healthy);
    // One table can give several failing rows, an error and then its status, but is listed once.
    // Warnings and notes alone do not count.
    if (failed && !std::count(crashed.begin(), crashed.end(), table)) crashed.push_back(table);
  });
  return crashed;
}

std::vector<std::string> crashed_tables_in_error(unsigned error, std::string_view message) {
  // The general engine error covers other failures too, so it counts only when its message quotes
  // one of the crash numbers; the other numbers are enough by themselves.
  bool crashed = error == kCrashedOnUsage || error == kCrashedOnRepair || error == kNotKeyFile ||
                 std::count(std::begin(kEngineCrashed), std::end(kEngineCrashed), error) ||
                 (error == kEngineError && quotes_engine_crash(message));
  if (!crashed) return {};
  std::string table = quoted_table(message);
  if (table.empty()) return layout_tables();
  if (std::count(layout_tables().begin(), layout_tables().end(), table)) return {table};
  return {};
}

std::string crashed_tables_message(const std::string& database,
                                   const std::vector<std::string>& tables) {
  std::string list;
  for (const std::string& table : tables) list += (list.empty() ? "" : ", ") + table;
  // Expects at least one table. For two it gives "tables termy, relacje of database db are marked
  // as crashed; repair them with REPAIR TABLE termy, relacje".
  bool one = tables.size() == 1;
  return (one ? "table " : "tables ") + list + " of database " + database + (one ? " is" : " are") +
         " marked as crashed; repair " + (one ? "it" : "them") + " with REPAIR TABLE " + list;
}

}  // namespace ontologie
