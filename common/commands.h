// The knowledge-base commands. Each takes the argument array of ev_cmd
// (token 1 the term; for relations token 1 the more general and token 2 the
// more specific term), opens a database connection of its own, logs every
// data-changing statement and each count of changed rows on standard error,
// closes the connection on every path, writes exactly one reply line ending
// in LF into reply (REPLY_SIZE bytes) and returns 0 on success or -1.
//
// Terms are letters and digits (ev_cmd admits nothing else). A term longer
// than TERM_MAX (78) gets "error: term is longer than 78 characters\n" and -1
// before anything else happens: no connection, no statement.
//
// A lookup that fails, or a statement refused because the database cannot
// serve (database_unavailable), gets the connection-failure reply (the last
// of each row below) and the warning "Unable to connect to db": nothing is
// known about the data then.
//
// Replies:
//   insterm  "ok: term added\n" | "error: term is already in kb\n" |
//            "error: unable to add this record\n" | "error: unable to connect to db\n"
//   remterm  "ok: term deleted\n" (the term's relations are deleted first) |
//            "error: term is not in kb\n" | "error: unable to delete this record\n" |
//            "error: no connection to db \n"
//   insrel   "ok: relation added\n" | "error: could not add relation\n" (a term is not
//            stored) | "error: unable to add a new record\n" | "error: unable to connect to db\n"
//   remrel   "ok: relation deleted\n" | "error: could not delete relation\n" |
//            "error: unable to delete this record\n" | "error: could not connect to db\n"
//   general  the text of one direct generalisation (the last one the database
//            delivers) and LF | "ok: term has no generalisation\n" (result 0) |
//            "error: term is not in kb\n" | "error: query failed\n" | "error: query\n" |
//            "error: no connection to db\n"
#ifndef ONTOLOGIE_COMMON_COMMANDS_H_
#define ONTOLOGIE_COMMON_COMMANDS_H_

#include "common/sizes.h"

namespace common {

int insterm(char* const* tokens, char* reply);
int remterm(char* const* tokens, char* reply);
int insrel(char* const* tokens, char* reply);
int remrel(char* const* tokens, char* reply);
int general(char* const* tokens, char* reply);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_COMMANDS_H_
