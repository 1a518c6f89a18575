// Sizes of the fixed buffers that the server and the client share.
#ifndef ONTOLOGIE_COMMON_SIZES_H_
#define ONTOLOGIE_COMMON_SIZES_H_

namespace common {

// A line on the connection: at most LINE_SIZE - 1 bytes of text and a NUL.
enum { LINE_SIZE = 512 };
// The reply that a command leaves for str_echo; every reply fits it.
enum { REPLY_SIZE = 512 };
// One token of a request; a request of LINE_SIZE - 1 bytes always fits.
enum { TOKEN_SIZE = 512, TOKEN_COUNT = 3 };
// A statement sent to the database, and the value clause built for it.
enum { STATEMENT_SIZE = 256, CLAUSE_SIZE = 112 };

}  // namespace common

#endif  // ONTOLOGIE_COMMON_SIZES_H_
