// Steps that the knowledge-base commands share. Internal to common.
#ifndef ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_
#define ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_

#include <mysql.h>

// Table and column names of the server's layout.
extern const char kTerms[];      // "termy"
extern const char kRelations[];  // "relacje"
extern const char kTermColumn[];  // "Term"
extern const char kIdColumn[];    // "ID_Termu"

// Writes text into reply (REPLY_SIZE bytes) and returns result.
int answer(char* reply, const char* text, int result);

// True when tokens 1 .. count are all at most TERM_MAX long; otherwise
// writes the too-long reply.
bool terms_fit(char* const* tokens, int count, char* reply);

// Gives the warning "Unable to connect to db" and answers with reply_text, -1.
int connect_failed(char* reply, const char* reply_text);

// The identifier of a stored term, or 0 (not stored, or the lookup failed).
int term_id(const char* term, MYSQL* handle);

// Builds head + table + the clause formatted from format, logs it and runs
// it with query_db. Returns the changed rows; 0 (with the warning "Statement
// too long", nothing sent) when the statement would not fit its buffer.
int run_change(MYSQL* handle, const char* head, const char* table, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Builds head + table + the clause formatted from format into statement
// (STATEMENT_SIZE bytes). Returns false, with the warning "Statement too
// long", when it does not fit.
bool build_statement(char* statement, const char* head, const char* table, const char* format,
                     ...) __attribute__((format(printf, 4, 5)));

#endif  // ONTOLOGIE_COMMON_COMMAND_SUPPORT_H_
