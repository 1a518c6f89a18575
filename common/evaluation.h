// Request evaluation: splitting a request line into tokens, deciding which
// command it names, and running that command.
#ifndef ONTOLOGIE_COMMON_EVALUATION_H_
#define ONTOLOGIE_COMMON_EVALUATION_H_

#include "common/sizes.h"

namespace common {

// Command codes that ev_cmd returns.
enum CommandCode {
  CMD_NONE = -1,
  CMD_INSTERM = 1,
  CMD_REMTERM = 2,
  CMD_INSREL = 3,
  CMD_REMREL = 4,
  CMD_GENERAL = 5,
  CMD_QUIT = 6,
};

// The reply to a request that names no command or is malformed.
inline constexpr char kMalformedReply[] = "error: error evaluating command\n";

// Splits the NUL-terminated request into at most three tokens and returns
// its command code, or CMD_NONE for a request that names no command or is
// malformed. tokens is an array of three pointers to buffers of TOKEN_SIZE
// bytes; every token is made empty first, then filled NUL-terminated (token 0
// the command word). The pointers themselves are never changed.
//
// Grammar (POSIX classes): white space is skipped; a token starting with a
// letter is the run of letters and digits from there; a quote (') starts a
// quoted run of letters and digits, possibly empty, that must end with a
// quote, or the whole request is rejected; any other byte ends the scan.
// After the scan (at that byte, or after the third token) only white space
// may follow, or the request is malformed: "insterm caf\xc3\xa9" and "insrel
// a b c" are rejected rather than run on a part of what was typed. A run
// longer than a token buffer holds rejects the request. Classification by
// the number of non-empty tokens: three -> "insrel"/"remrel" with differing
// arguments; two -> "insterm", "remterm", "general"; one -> "quit"; command
// words compared exactly.
int ev_cmd(const char* request, char* const* tokens);

// Whether the length bytes of a request as it was read, which may hold NUL
// bytes, go on after the first NUL with anything but white space. Such a
// request is malformed: the NUL stops its scan as any byte outside the
// grammar does, and the command would run on the part before it ("insterm
// ca", NUL, "t" would add ca). Only white space after the NUL leaves the
// request as the text before it.
bool text_after_nul(const char* request, int length);

// Evaluates one NUL-terminated request and writes its NUL-terminated reply
// line into reply (REPLY_SIZE bytes). Returns CMD_QUIT for quit (reply
// untouched), otherwise the command's result (0 success, -1 failure), or -1
// with "error: error evaluating command\n" when no command is named. Logs
// "cmd: <code>" on standard error before running a command.
int proc_cmd(const char* request, char* reply);

}  // namespace common

#endif  // ONTOLOGIE_COMMON_EVALUATION_H_
