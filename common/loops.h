// The two connection loops of the line protocol. Lines are at most
// LINE_SIZE - 1 bytes; a longer line travels as pieces of that size, each a
// line of its own. Exchange is lock-step: one line out, one reply back.
#ifndef ONTOLOGIE_COMMON_LOOPS_H_
#define ONTOLOGIE_COMMON_LOOPS_H_

#include <cstdio>

#include "common/sizes.h"

namespace common {

// Serves one connection: reads a request, evaluates it with proc_cmd and
// writes the reply (its text up to the NUL), until the client ends or
// resets the connection or sends quit (no reply). A line longer than
// LINE_SIZE - 1 bytes runs nothing: each of its pieces, the tail included,
// gets "error: error evaluating command\n". (A piece of LINE_SIZE - 1 bytes
// without LF counts as the start of such a line, even when the stream ends
// right after it.) Ends the process through
// error with "str_echo: not enough memory", "str_echo: readline error" or
// "str_echo: writen error".
void str_echo(int descriptor);

// How str_cli ended.
enum ClientEnd {
  CLI_INPUT_ENDED = 0,    // every line was sent and answered
  CLI_QUIT = 1,           // the server closed the connection after a quit line
  CLI_SERVER_CLOSED = 2,  // the server closed the connection otherwise
};

// Sends each line of input, as read (NUL bytes included), to the
// connection and prints each reply on standard output (flushed per reply),
// until input ends; then warns "str_cli: error reading file" if input
// reports an error. A failed send warns "str_cli: writen error on socket"
// and still waits for a reply. When the server closes the connection
// instead of replying, no further input is read: the result tells whether
// the line was quit. A last line without LF is sent, then the sending side
// is shut down, so that the server answers it. A read error on the
// connection ends the process with "str_cli: readline error". Writes to a
// closed connection raise SIGPIPE: the caller ignores that signal.
int str_cli(FILE* input, int descriptor);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_LOOPS_H_
