/*
 * Sends statements to the database and repeats them after a lock conflict, pausing between
 * attempts up to a fixed limit. Changes report a refusal as false, lookups as an exception.
 */
#include "tool/db_calls.h"

#include "settings/lock_retry.h"
#include "tool/ont_comm_error.h"

namespace tool {

bool execute_change(mysqlpp::Connection& connection, const std::string& statement) {
  for (int attempt = 1;; ++attempt) {
    mysqlpp::Query query = connection.query();
    // Without this a refusal would throw, and the error number could not be examined below.
    query.disable_exceptions();
    query << statement;
    if (query.execute()) return true;
    if (!settings::lock_conflict(query.errnum())) return false;
    // Not the data's fault: the command's own code would mislead.
    if (attempt == settings::kLockConflictAttempts) throw OntCommError(DB_ERROR);
    settings::pause_after_lock_conflict(attempt);
  }
}

mysqlpp::StoreQueryResult store_rows(mysqlpp::Connection& connection,
                                     const std::string& statement) {
  for (int attempt = 1;; ++attempt) {
    mysqlpp::Query query = connection.query();
    query << statement;
    try {
      return query.store();
    } catch (const mysqlpp::BadQuery& refusal) {
      // Other errors, and a conflict on the last attempt, are passed on unchanged with no further
      // pause.
      if (!settings::lock_conflict(static_cast<unsigned>(refusal.errnum())) ||
          attempt == settings::kLockConflictAttempts) {
        throw;
      }
    }
    settings::pause_after_lock_conflict(attempt);
  }
}

std::string column_text(const mysqlpp::Row& row, const std::string& column) {
  const mysqlpp::String& value = row[column.c_str()];
  // Giving the length keeps NUL bytes inside a value.
  return std::string(value.data(), value.length());
}

}  // namespace tool
