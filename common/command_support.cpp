#include "command_support.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "database.h"
#include "sizes.h"
#include "messages.h"

const char kTerms[] = "termy";
const char kRelations[] = "relacje";
const char kTermColumn[] = "Term";
const char kIdColumn[] = "ID_Termu";

namespace {

bool build(char* statement, const char* head, const char* table, const char* format,
           va_list arguments) {
  char clause[CLAUSE_SIZE];
  int clause_length = std::vsnprintf(clause, sizeof clause, format, arguments);
  int length = std::snprintf(statement, STATEMENT_SIZE, "%s%s%s", head, table, clause);
  if (clause_length < 0 || clause_length >= CLAUSE_SIZE || length < 0 ||
      length >= STATEMENT_SIZE) {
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

bool terms_fit(char* const* tokens, int count, char* reply) {
  for (int i = 1; i <= count; ++i) {
    if (std::strlen(tokens[i]) > TERM_MAX) {
      std::snprintf(reply, REPLY_SIZE, "error: term is longer than %d characters\n", TERM_MAX);
      return false;
    }
  }
  return true;
}

int connect_failed(char* reply, const char* reply_text) {
  warning("Unable to connect to db");
  return answer(reply, reply_text, -1);
}

int term_id(const char* term, MYSQL* handle) { return exists(term, kTermColumn, kTerms, handle); }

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
  if (!built) return 0;
  log_line(statement);
  return query_db(statement, handle);
}
