/*
 * Frames the knowledge-base commands: run_command checks term lengths, connects, runs the body and
 * closes the connection. For use inside a body, term_id looks up a term, run_change builds and
 * sends a statement, and report_change turns its row count into the reply.
 */
#include "common/command_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/database.h"
#include "common/messages.h"
#include "common/sizes.h"
#include "common/statements.h"

namespace common {

namespace {

bool build(char* statement, const char* head, const char* table, const char* format,
           va_list arguments) {
  char clause[CLAUSE_SIZE];
  int clause_length = std::vsnprintf(clause, sizeof clause, format, arguments);
  int length = std::snprintf(statement, STATEMENT_SIZE, "%s%s%s", head, table, clause);
  // Both calls return the length the full text would have had, so a result equal to the size
  // already means a cut. The clause needs its own test because a cut clause could still fit the
  // statement.
  if (clause_length < 0 || clause_length >= CLAUSE_SIZE || length < 0 || length >= STATEMENT_SIZE) {
    warning("Statement too long");
    return false;
  }
  return true;
}

}  // namespace

int answer(char* reply, const char* text, int result) {
  std::snprintf(reply, REPLY_SIZE, "%s", text);
  return result;
}

int run_command(char* const* tokens, int term_count, char* reply, const char* connect_failure_reply,
                CommandBody body) {
  // Token 0 is the command word, so terms start at 1. A term of exactly TERM_MAX characters
  // passes.
  for (int i = 1; i <= term_count; ++i) {
    if (std::strlen(tokens[i]) > TERM_MAX) {
      std::snprintf(reply, REPLY_SIZE, "error: term is longer than %d characters\n", TERM_MAX);
      return -1;
    }
  }
  MYSQL db;
  if (connect_db(&db) != 0) {
    warning("Unable to connect to db");
    return answer(reply, connect_failure_reply, -1);
  }
  int result = body(tokens, &db, reply);
  // Closed before the result is examined, so both outcomes release the connection; a body must not
  // close it.
  mysql_close(&db);
  if (result == DATABASE_FAILED) {
    warning("Unable to connect to db");
    return answer(reply, connect_failure_reply, -1);
  }
  return result;
}

int report_change(int changed, char* reply, const char* failure_warning, const char* failure_reply,
                  const char* success_reply) {
  // Treats 0 and -1 alike, so a caller has to ask database_lost first to tell them apart.
  if (changed <= 0) {
    warning(failure_warning);
    return answer(reply, failure_reply, -1);
  }
  log_number(changed);
  return answer(reply, success_reply, 0);
}

int term_id(const char* term, MYSQL* handle) { return exists(term, kTermColumn, kTerms, handle); }

// Reads the handle's last error, so it must be called before another statement replaces that
// error.
bool database_lost(int changed, MYSQL* handle) {
  return changed < 0 && database_unavailable(handle);
}

bool build_statement(char* statement, const char* head, const char* table, const char* format,
                     ...) {
  va_list arguments;
  va_start(arguments, format);
  bool built = build(statement, head, table, format, arguments);
  va_end(arguments);
  return built;
}

int run_change(MYSQL* handle, const char* head, const char* table, const char* format, ...) {
  char statement[STATEMENT_SIZE];
  va_list arguments;
  va_start(arguments, format);
  bool built = build(statement, head, table, format, arguments);
  va_end(arguments);
  // Since nothing was sent, 0 makes database_lost answer false and report_change give the failure
  // reply.
  if (!built) return 0;
  log_line(statement);
  return query_db(statement, handle);
}

}  // namespace common
