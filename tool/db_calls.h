// The two ways the tool runs a statement on its connection, and reading a
// column of a result row as text.
#ifndef ONTOLOGIE_TOOL_DB_CALLS_H_
#define ONTOLOGIE_TOOL_DB_CALLS_H_

#include <mysql++.h>

#include <string>

namespace tool {

// Both send a statement that the server refused for a lock conflict (a
// deadlock victim, a lock wait timeout) again, a few times after a short
// pause (settings/lock_retry.h), before they report the refusal.

// Runs a statement that changes data. Returns false when the server refuses
// it (a duplicate key, a missing table, a lost connection), so each command
// can report it with its own result code; throws OntCommError(DB_ERROR) when
// lock conflicts outlast the retries, which says nothing about the data.
bool execute_change(mysqlpp::Connection& connection, const std::string& statement);

// Runs a statement that returns rows and gives all of them. A refused
// statement throws mysqlpp::BadQuery.
mysqlpp::StoreQueryResult store_rows(mysqlpp::Connection& connection, const std::string& statement);

// The value of a row's column, named as in the statement, as text.
std::string column_text(const mysqlpp::Row& row, const std::string& column);

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_DB_CALLS_H_
