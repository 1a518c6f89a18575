// Steps that the knowledge-base commands share. Internal to common.
#ifndef ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_
#define ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_

#include <mysql.h>

namespace common {

// Writes text into reply (REPLY_SIZE bytes) and returns result.
int answer(char* reply, const char* text, int result);

// The body of a command: runs on an open connection and answers into reply,
// or returns DATABASE_FAILED without an answer.
using CommandBody = int (*)(char* const* tokens, MYSQL* db, char* reply);

// What a body returns when a lookup or statement of it failed for the
// database's own state: nothing is known about the data then, so the
// command gives the same answer as when it cannot connect.
enum { DATABASE_FAILED = -2 };

// The frame of every command: refuses terms 1 .. term_count longer than
// TERM_MAX, connects, runs body and closes the connection. When it cannot
// connect, or the body returns DATABASE_FAILED: the warning "Unable to
// connect to db", connect_failure_reply, -1.
int run_command(char* const* tokens, int term_count, char* reply, const char* connect_failure_reply,
                CommandBody body);

// The end of a data-changing step: with no changed row (or a refused
// statement), gives the warning and answers failure_reply, -1; otherwise
// logs the count and answers success_reply, 0.
int report_change(int changed, char* reply, const char* failure_warning, const char* failure_reply,
                  const char* success_reply);

// The identifier of a stored term; 0 when it is not stored, -1 when the
// lookup failed.
int term_id(const char* term, MYSQL* handle);

// True when a result of run_change, -1, came from a database that cannot
// serve (database_unavailable), rather than from a refusal for the data.
bool database_lost(int changed, MYSQL* handle);

// Builds head + table + the clause formatted from format, logs it and runs
// it with query_db. Returns what query_db returns; 0 (with the warning
// "Statement too long", nothing sent) when the statement would not fit its
// buffer.
int run_change(MYSQL* handle, const char* head, const char* table, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Builds head + table + the clause formatted from format into statement
// (STATEMENT_SIZE bytes). Returns false, with the warning "Statement too
// long", when it does not fit.
bool build_statement(char* statement, const char* head, const char* table, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace common

#endif  // ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_
