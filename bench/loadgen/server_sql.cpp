/*
 * Formats the server's statements into buffers of the server's own sizes, so its length limits
 * hold here too.
 */
#include "bench/loadgen/server_sql.h"

#include <cstdarg>
#include <cstdio>

#include "common/sizes.h"
#include "common/statements.h"

namespace loadgen {

std::string server_statement(const char* head, const char* table, const char* format, ...) {
  char clause[common::CLAUSE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(clause, sizeof clause, format, arguments);
  va_end(arguments);
  return std::string(head) + table + clause;
}

std::string server_lookup(const char* table, const char* column, const std::string& value) {
  char query[common::STATEMENT_SIZE];
  int length =
      std::snprintf(query, sizeof query, common::kLookupFormat, table, column, value.c_str());
  // snprintf returns the length the full text needs, without the terminator, so a length equal to
  // the buffer's size already means a cut.
  return length < 0 || length >= common::STATEMENT_SIZE ? std::string() : std::string(query);
}

}  // namespace loadgen
