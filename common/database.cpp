#include "common/database.h"

#include <mysqld_error.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/settings.h"
#include "common/sizes.h"
#include "common/statements.h"
#include "settings/connect.h"
#include "settings/lock_retry.h"

namespace common {

namespace {

DbSettings handed = {"127.0.0.1", 0, nullptr, "root", nullptr, "ontologie"};

// Runs the lookup and finds the first row holding value. Returns the result
// set (to be freed by the caller) with *match set to that row, or null after
// the warning that the case calls for, with *failed telling a lookup that
// did not run to its end from one that found no row.
MYSQL_RES* find_row(const char* value, const char* column, const char* table, MYSQL* handle,
                    MYSQL_ROW* match, unsigned* fields, bool* failed) {
  *failed = true;
  char statement[STATEMENT_SIZE];
  int length = std::snprintf(statement, sizeof statement, kLookupFormat, table, column, value);
  if (length < 0 || length >= STATEMENT_SIZE) {
    warning("Statement too long");
    return nullptr;
  }
  if (send_query(statement, handle) != 0) {
    warn_refused("Failed to query database", handle);
    return nullptr;
  }
  MYSQL_RES* result = mysql_store_result(handle);
  if (result == nullptr) {
    if (mysql_errno(handle) != 0) {
      warn_refused("Query failed", handle);
    } else if (mysql_field_count(handle) == 0) {
      warning("Not a SELECT query");
    }
    return nullptr;
  }
  *failed = false;
  *fields = mysql_num_fields(result);
  while (MYSQL_ROW row = mysql_fetch_row(result)) {
    for (unsigned i = 0; i < *fields; ++i) {
      if (row[i] != nullptr && std::strcmp(row[i], value) == 0) {
        *match = row;
        return result;
      }
    }
  }
  warning("Retrieved rows but no match");
  mysql_free_result(result);
  return nullptr;
}

}  // namespace

// The database's reason goes on the line after the warning, as for a failed
// connect: a lock that waited too long, a key and a lost connection look
// alike without it.
void warn_refused(const char* what, MYSQL* handle) {
  char message[LINE_SIZE];
  std::snprintf(message, sizeof message, "%s\n%s", what, mysql_error(handle));
  warning(message);
}

void use_db_settings(const DbSettings& settings) { handed = settings; }

int connect_db(MYSQL* handle) {
  settings::ConnectOptions options;
  options.option_group = "server";
  // Each connection carries one command, so its changes are one entry of
  // the record.
  options.program = "server";
  options.change_per_connection = true;
  std::string reason;
  if (!settings::open_connection(handle, handed, options, &reason)) {
    // The library's own text says why (refused, unknown host, denied) on
    // the line that the message's newline starts.
    char message[LINE_SIZE];
    std::snprintf(message, sizeof message, "Failed to connect to database\n%s", reason.c_str());
    warning(message);
    return -1;
  }
  return 0;
}

int send_query(const char* statement, MYSQL* handle) {
  for (int attempt = 1;; ++attempt) {
    if (mysql_query(handle, statement) == 0) return 0;
    if (!settings::lock_conflict(mysql_errno(handle)) ||
        attempt == settings::kLockConflictAttempts) {
      return -1;
    }
    settings::pause_after_lock_conflict(attempt);
  }
}

int query_db(const char* statement, MYSQL* handle) {
  if (send_query(statement, handle) != 0) {
    warn_refused("Failed to query database", handle);
    return -1;
  }
  MYSQL_RES* result = mysql_store_result(handle);
  if (result != nullptr) {
    warning("Done select, but the result is gone...");
    mysql_free_result(result);
    return 0;
  }
  if (mysql_errno(handle) != 0) {
    warn_refused("Query failed", handle);
    return -1;
  }
  if (mysql_field_count(handle) == 0) return static_cast<int>(mysql_affected_rows(handle));
  return 0;
}

int exists(const char* value, const char* column, const char* table, MYSQL* handle) {
  MYSQL_ROW row = nullptr;
  unsigned fields = 0;
  bool failed = false;
  MYSQL_RES* result = find_row(value, column, table, handle, &row, &fields, &failed);
  if (result == nullptr) return failed ? -1 : 0;
  int id = row[0] != nullptr ? std::atoi(row[0]) : 0;
  mysql_free_result(result);
  return id;
}

int exists(const char* value, const char* column, const char* table, MYSQL* handle, char* out,
           int out_size, int index) {
  MYSQL_ROW row = nullptr;
  unsigned fields = 0;
  bool failed = false;
  MYSQL_RES* result = find_row(value, column, table, handle, &row, &fields, &failed);
  if (result == nullptr) return failed ? -1 : 0;
  bool copied = index >= 0 && static_cast<unsigned>(index) < fields;
  if (copied && out_size > 0) {
    std::snprintf(out, static_cast<size_t>(out_size), "%s",
                  row[index] != nullptr ? row[index] : "");
  }
  mysql_free_result(result);
  return copied ? 1 : 0;
}

bool database_unavailable(MYSQL* handle) {
  unsigned error = mysql_errno(handle);
  // Errors of the client library itself (2000 and up) mean the connection
  // broke; the server's "unknown command" is how a cluster node that is
  // not ready (joining, or cut off from the majority) refuses everything.
  // A lock conflict that outlasted its retries says nothing about the data.
  return error >= 2000 || error == ER_UNKNOWN_COM_ERROR || error == ER_SERVER_SHUTDOWN ||
         error == ER_CONNECTION_KILLED || error == ER_QUERY_INTERRUPTED ||
         settings::lock_conflict(error);
}

}  // namespace common
