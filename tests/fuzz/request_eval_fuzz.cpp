// Fuzzes the server's request evaluation: ev_cmd's tokenising and
// classifying, and proc_cmd's reply to requests that name no command.
//
// Input: the request text (it ends at the first NUL, as a line read from a
// connection is handed on). Each result is compared with a separate model
// of the request grammar; tokens must hold only ASCII letters and digits and
// stay inside their buffers, and the command code must be one of the listed
// ones.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/evaluation.h"
#include "tests/fuzz/fuzz_check.h"

namespace common {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Parsed {
  int code = CMD_NONE;
  std::string tokens[TOKEN_COUNT];
};

// The grammar, written out again: white space is skipped; a letter starts a
// run of letters and digits; a quote starts a run that must end in a quote;
// anything else ends the scan. At most three tokens, and nothing but white
// space after them or after the byte that ended the scan.
Parsed model(const std::string& request) {
  Parsed parsed;
  std::size_t i = 0;
  int taken = 0;
  auto run = [&](std::size_t from) {
    std::size_t end = from;
    while (end < request.size() && fuzz::is_ascii_alnum(request[end])) ++end;
    return end;
  };
  while (taken < TOKEN_COUNT && i < request.size()) {
    char c = request[i];
    if (c == '\'') {
      std::size_t end = run(i + 1);
      if (end >= request.size() || request[end] != '\'') return Parsed{};
      parsed.tokens[taken++] = request.substr(i + 1, end - i - 1);
      i = end + 1;
    } else if (is_letter(c)) {
      std::size_t end = run(i);
      parsed.tokens[taken++] = request.substr(i, end - i);
      i = end;
    } else if (is_space(c)) {
      ++i;
    } else {
      break;
    }
  }
  // Only white space may follow where the scan ended.
  while (i < request.size() && is_space(request[i])) ++i;
  if (i < request.size()) return Parsed{};
  for (const std::string& token : parsed.tokens) {
    // A token too long for its buffer rejects the request.
    if (token.size() >= TOKEN_SIZE) return Parsed{};
  }
  int filled = 0;
  for (const std::string& token : parsed.tokens) filled += !token.empty();
  const std::string& word = parsed.tokens[0];
  bool differ = parsed.tokens[1] != parsed.tokens[2];
  if (filled == 3 && word == "insrel" && differ) parsed.code = CMD_INSREL;
  if (filled == 3 && word == "remrel" && differ) parsed.code = CMD_REMREL;
  if (filled == 2 && word == "insterm") parsed.code = CMD_INSTERM;
  if (filled == 2 && word == "remterm") parsed.code = CMD_REMTERM;
  if (filled == 2 && word == "general") parsed.code = CMD_GENERAL;
  if (filled == 1 && word == "quit") parsed.code = CMD_QUIT;
  return parsed;
}

bool listed_code(int code) { return code == CMD_NONE || (code >= CMD_INSTERM && code <= CMD_QUIT); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string request(reinterpret_cast<const char*>(data), size);
  request = request.c_str();  // the request ends at its first NUL

  // Separate heap buffers, filled with rubbish, so that a write past one
  // and a token that was not made empty both show.
  std::unique_ptr<char[]> buffers[TOKEN_COUNT];
  char* tokens[TOKEN_COUNT];
  for (int i = 0; i < TOKEN_COUNT; ++i) {
    buffers[i].reset(new char[TOKEN_SIZE]);
    std::memset(buffers[i].get(), 'x', TOKEN_SIZE);
    tokens[i] = buffers[i].get();
  }

  int code = ev_cmd(request.c_str(), tokens);
  FUZZ_CHECK(listed_code(code), "the command code is one of the listed ones");
  for (int i = 0; i < TOKEN_COUNT; ++i) {
    FUZZ_CHECK(tokens[i] == buffers[i].get(), "the token pointers are left as they were");
    std::size_t length = strnlen(tokens[i], TOKEN_SIZE);
    FUZZ_CHECK(length < TOKEN_SIZE, "a token is NUL-terminated inside its buffer");
    for (std::size_t k = 0; k < length; ++k) {
      FUZZ_CHECK(fuzz::is_ascii_alnum(tokens[i][k]), "a token holds only ASCII letters and digits");
    }
  }

  Parsed expected = model(request);
  FUZZ_CHECK(code == expected.code, "the command code follows the grammar");
  if (code != CMD_NONE) {
    for (int i = 0; i < TOKEN_COUNT; ++i) {
      FUZZ_CHECK(expected.tokens[i] == tokens[i], "the tokens follow the grammar");
    }
  }

  // Neither of these touches the database: a rejected request gets the
  // evaluation error, and quit leaves the reply as it was.
  if (code == CMD_NONE || code == CMD_QUIT) {
    char reply[REPLY_SIZE];
    std::memset(reply, 'r', sizeof reply);
    int result = proc_cmd(request.c_str(), reply);
    if (code == CMD_QUIT) {
      FUZZ_CHECK(result == CMD_QUIT, "quit makes proc_cmd return 6");
      FUZZ_CHECK(reply[0] == 'r', "quit writes no reply");
    } else {
      FUZZ_CHECK(result == -1, "a rejected request fails");
      FUZZ_CHECK(std::strcmp(reply, "error: error evaluating command\n") == 0,
                 "a rejected request gets the evaluation error");
    }
  }
  return 0;
}

}  // namespace common
