// The server's statements, built as the server builds them from its own
// formats (common/statements.h), for the baseline and the query plans.
#ifndef ONTOLOGIE_BENCH_LOADGEN_SERVER_SQL_H_
#define ONTOLOGIE_BENCH_LOADGEN_SERVER_SQL_H_

#include <string>

namespace loadgen {

// head + table + the clause formatted from format (at most CLAUSE_SIZE
// bytes of it, as the server allows).
std::string server_statement(const char* head, const char* table, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The server's lookup of value in column of table; empty when it would not
// fit the server's statement buffer.
std::string server_lookup(const char* table, const char* column, const std::string& value);

}  // namespace loadgen

#endif  // ONTOLOGIE_BENCH_LOADGEN_SERVER_SQL_H_
