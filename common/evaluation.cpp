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

// Fills the tokens; returns false for a malformed request.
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
  return true;
}

int classify(char* const* tokens) {
  int filled = 0;
  for (int i = 0; i < TOKEN_COUNT; ++i) filled += tokens[i][0] != '\0';
  const char* word = tokens[0];
  bool arguments_differ = std::strcmp(tokens[1], tokens[2]) != 0;
  if (filled == 3) {
    if (std::strcmp(word, "insrel") == 0 && arguments_differ) return CMD_INSREL;
    if (std::strcmp(word, "remrel") == 0 && arguments_differ) return CMD_REMREL;
  } else if (filled == 2) {
    if (std::strcmp(word, "insterm") == 0) return CMD_INSTERM;
    if (std::strcmp(word, "remterm") == 0) return CMD_REMTERM;
    if (std::strcmp(word, "general") == 0) return CMD_GENERAL;
  } else if (filled == 1) {
    if (std::strcmp(word, "quit") == 0) return CMD_QUIT;
  }
  return CMD_NONE;
}

using Command = int (*)(char* const* tokens, char* reply);

// Indexed by command code; quit has no command.
const Command kCommands[] = {nullptr, insterm, remterm, insrel, remrel, general};

}  // namespace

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
    std::snprintf(reply, REPLY_SIZE, "error: error evaluating command\n");
    return -1;
  }
  char line[32];
  std::snprintf(line, sizeof line, "cmd: %d", code);
  log_line(line);
  if (code == CMD_QUIT) return CMD_QUIT;
  if (code >= CMD_INSTERM && code <= CMD_GENERAL) return kCommands[code](tokens, reply);
  std::snprintf(reply, REPLY_SIZE, "error: wrong cmd code\n");
  return -1;
}

}  // namespace common
