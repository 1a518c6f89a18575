#include "common/evaluation.h"

#include <cstdio>
#include <cstring>

#include "common/commands.h"
#include "common/messages.h"
#include "common/sizes.h"

namespace common {

namespace {

// The POSIX locale's classes, spelled out so that no locale can change them.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_letter(c) || is_digit(c); }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Copies the run of letters and digits at *cursor into token and moves the
// cursor past it. Returns false when the run does not fit the token buffer.
bool take_run(const char** cursor, char* token) {
  const char* start = *cursor;
  const char* end = start;
  while (is_alnum(*end)) ++end;
  size_t length = static_cast<size_t>(end - start);
  if (length >= TOKEN_SIZE) return false;
  std::memcpy(token, start, length);
  token[length] = '\0';
  *cursor = end;
  return true;
}

// Fills the tokens; returns false for a malformed request. A request must
// end, after white space, where its scan ends: a byte that stopped the scan,
// or text after the third token, would otherwise be dropped unseen, and a
// command would run on a term other than the one typed.
bool tokenise(const char* request, char* const* tokens) {
  const char* cursor = request;
  int taken = 0;
  while (taken < TOKEN_COUNT) {
    char c = *cursor;
    if (c == '\'') {
      ++cursor;
      if (!take_run(&cursor, tokens[taken]) || *cursor != '\'') return false;
      ++cursor;
      ++taken;
    } else if (is_letter(c)) {
      if (!take_run(&cursor, tokens[taken])) return false;
      ++taken;
    } else if (is_space(c)) {
      ++cursor;
    } else {
      break;
    }
  }
  while (is_space(*cursor)) ++cursor;
  return *cursor == '\0';
}

using Command = int (*)(char* const* tokens, char* reply);

// One row per command: its word, how many arguments it takes (the tokens
// after the word, each non-empty; the two of a relation must differ), and
// what runs it. quit runs nothing: the connection ends.
struct CommandRow {
  const char* word;
  int arguments;
  CommandCode code;
  Command run;
};

const CommandRow kCommands[] = {
    {"insterm", 1, CMD_INSTERM, insterm}, {"remterm", 1, CMD_REMTERM, remterm},
    {"insrel", 2, CMD_INSREL, insrel},    {"remrel", 2, CMD_REMREL, remrel},
    {"general", 1, CMD_GENERAL, general}, {"quit", 0, CMD_QUIT, nullptr},
};

const CommandRow* row_of(int code) {
  for (const CommandRow& row : kCommands) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

int classify(char* const* tokens) {
  int filled = 0;
  for (int i = 0; i < TOKEN_COUNT; ++i) filled += tokens[i][0] != '\0';
  bool arguments_differ = std::strcmp(tokens[1], tokens[2]) != 0;
  for (const CommandRow& row : kCommands) {
    if (filled != row.arguments + 1 || std::strcmp(tokens[0], row.word) != 0) continue;
    if (row.arguments == 2 && !arguments_differ) continue;
    return row.code;
  }
  return CMD_NONE;
}

}  // namespace

bool text_after_nul(const char* request, int length) {
  const void* nul = std::memchr(request, '\0', static_cast<size_t>(length));
  if (nul == nullptr) return false;
  for (const char* c = static_cast<const char*>(nul) + 1; c < request + length; ++c) {
    if (!is_space(*c)) return true;
  }
  return false;
}

int ev_cmd(const char* request, char* const* tokens) {
  for (int i = 0; i < TOKEN_COUNT; ++i) tokens[i][0] = '\0';
  if (!tokenise(request, tokens)) return CMD_NONE;
  return classify(tokens);
}

int proc_cmd(const char* request, char* reply) {
  char buffers[TOKEN_COUNT][TOKEN_SIZE];
  char* const tokens[TOKEN_COUNT] = {buffers[0], buffers[1], buffers[2]};
  int code = ev_cmd(request, tokens);
  if (code < 0) {
    std::snprintf(reply, REPLY_SIZE, "%s", kMalformedReply);
    return -1;
  }
  char line[32];
  std::snprintf(line, sizeof line, "cmd: %d", code);
  log_line(line);
  if (code == CMD_QUIT) return CMD_QUIT;
  const CommandRow* row = row_of(code);
  if (row != nullptr && row->run != nullptr) return row->run(tokens, reply);
  std::snprintf(reply, REPLY_SIZE, "error: wrong cmd code\n");
  return -1;
}

}  // namespace common
