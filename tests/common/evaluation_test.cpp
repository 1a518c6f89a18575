// Tokenising and classification of requests, and the replies proc_cmd gives
// before any command reaches the database.
#include "common/evaluation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/sizes.h"

namespace common {

namespace {

// Output buffers for ev_cmd, filled with old text so that a token it forgets to empty shows up.
// The pointers lead into the object's own buffers, so a copy would still point at those of the
// original; each test makes its own.
struct Tokens {
  char buffers[TOKEN_COUNT][TOKEN_SIZE];
  char* const pointers[TOKEN_COUNT] = {buffers[0], buffers[1], buffers[2]};
  Tokens() {
    for (auto& buffer : buffers) std::snprintf(buffer, TOKEN_SIZE, "left over");
  }
};

// Rows that expect CMD_NONE leave the tokens as null pointers, so they must not be compared or
// printed.
struct Case {
  std::string request;
  int code;
  const char* tokens[3];  // checked only for accepted requests
};

// Quotes let a term start with a digit: 2cat is refused bare and accepted as '2cat'. They do not
// admit spaces or hyphens. Command words are matched by case, and a relation needs two different
// terms. A new command or character rule needs rows here for both the accepted and the refused
// form.
const Case kCases[] = {
    {"insterm cat", CMD_INSTERM, {"insterm", "cat", ""}},
    {"insterm 'cat'", CMD_INSTERM, {"insterm", "cat", ""}},
    {"insterm 2cat", CMD_NONE, {}},
    {"insterm '2cat'", CMD_INSTERM, {"insterm", "2cat", ""}},
    // What the scan stops at, or finds after the third token, makes the
    // request malformed: no command runs on a part of what was typed.
    {"insterm cat-dog", CMD_NONE, {}},
    {"insterm cat.", CMD_NONE, {}},
    {"insterm cat \n", CMD_INSTERM, {"insterm", "cat", ""}},
    {"insterm cat dog", CMD_NONE, {}},
    {"remterm cat", CMD_REMTERM, {"remterm", "cat", ""}},
    {"general Cat9", CMD_GENERAL, {"general", "Cat9", ""}},
    {"insrel animal cat", CMD_INSREL, {"insrel", "animal", "cat"}},
    {"insrel animal cat extra", CMD_NONE, {}},
    {"insrel a b c", CMD_NONE, {}},
    {"insrel a b 'c'", CMD_NONE, {}},
    {"insrel a b 9", CMD_NONE, {}},
    {"insrel animal cat \r\n", CMD_INSREL, {"insrel", "animal", "cat"}},
    {"remrel animal cat", CMD_REMREL, {"remrel", "animal", "cat"}},
    {"insrel cat cat", CMD_NONE, {}},
    {"remrel cat cat", CMD_NONE, {}},
    {"insrel cat", CMD_NONE, {}},
    {"INSTERM cat", CMD_NONE, {}},
    {"insterm 'ca t'", CMD_NONE, {}},
    {"insterm 'cat", CMD_NONE, {}},
    {"insterm 'ca-t'", CMD_NONE, {}},
    {"quit", CMD_QUIT, {"quit", "", ""}},
    {"quit\n", CMD_QUIT, {"quit", "", ""}},
    {"quit now", CMD_NONE, {}},
    {"", CMD_NONE, {}},
    {" \t\n\v\f\r", CMD_NONE, {}},
    {"\n", CMD_NONE, {}},
    {"insterm cat\r\n", CMD_INSTERM, {"insterm", "cat", ""}},
    {"  insterm \t cat  \n", CMD_INSTERM, {"insterm", "cat", ""}},
    // An empty quoted token keeps its position but does not count.
    {"insterm '' cat", CMD_INSTERM, {"insterm", "", "cat"}},
    {"general ''", CMD_NONE, {}},
    {"'insterm' cat", CMD_INSTERM, {"insterm", "cat", ""}},
    {"insterm 'cat'dog", CMD_NONE, {}},
    // Bytes from 128 up and control bytes belong to no class: they end the scan.
    {"insterm caf\xc3\xa9", CMD_NONE, {}},
    {"insterm na\xc3\xafve", CMD_NONE, {}},
    {"insterm \xc3\xa9t\xc3\xa9", CMD_NONE, {}},
    {"insterm\x01 cat", CMD_NONE, {}},
    {"9 insterm cat", CMD_NONE, {}},
};

TEST(EvCmd, ClassifiesTheGrammarCases) {
  for (const Case& c : kCases) {
    Tokens tokens;
    EXPECT_EQ(ev_cmd(c.request.c_str(), tokens.pointers), c.code) << "request: " << c.request;
    for (int i = 0; i < TOKEN_COUNT; ++i) {
      // ev_cmd may write into the buffers but must leave the caller's pointers alone, for refused
      // requests too.
      EXPECT_EQ(tokens.pointers[i], tokens.buffers[i]) << "pointer moved: " << c.request;
      if (c.code != CMD_NONE) {
        EXPECT_STREQ(tokens.buffers[i], c.tokens[i]) << c.request;
      }
    }
  }
}

// The requests with a NUL are built with an explicit length, since a plain literal would end at
// the first NUL. In the second case 10 characters, the NUL, 't' and the newline make 13. A second
// NUL counts as text, while a space, \r and \n after the first do not.
TEST(TextAfterNul, OnlyWhiteSpaceMayFollowANul) {
  const struct {
    std::string request;
    bool text_after;
  } cases[] = {
      {"insterm ca\n", false},
      {std::string("insterm ca\0t\n", 13), true},
      {std::string("insterm ca\0\0\n", 13), true},
      {std::string("insterm ca\0 \r\n", 14), false},
      {std::string("insterm ca\0", 11), false},
      {std::string("\0quit", 5), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_after_nul(c.request.data(), static_cast<int>(c.request.size())), c.text_after)
        << testing::PrintToString(c.request);
  }
}

// An empty request writes no token, so the "left over" of the constructor would remain if ev_cmd
// emptied only the buffers it fills.
TEST(EvCmd, EmptiesEveryTokenFirst) {
  Tokens tokens;
  ASSERT_EQ(ev_cmd("", tokens.pointers), CMD_NONE);
  for (auto& buffer : tokens.buffers) EXPECT_STREQ(buffer, "");
}

// The request is LINE_SIZE - 1 characters long: 8 for "insterm " and the rest for the term. It
// passes only while TOKEN_SIZE is at least LINE_SIZE - 8, so the two sizes cannot be changed
// independently.
TEST(EvCmd, TakesTheLongestRequestALineHolds) {
  std::string term(LINE_SIZE - 1 - std::strlen("insterm "), 'a');
  Tokens tokens;
  EXPECT_EQ(ev_cmd(("insterm " + term).c_str(), tokens.pointers), CMD_INSTERM);
  EXPECT_EQ(std::string(tokens.buffers[1]), term);
}

// Longer texts than a line never reach ev_cmd from the loop, but a caller
// may pass one: a run that does not fit a token buffer rejects the request.
TEST(EvCmd, RejectsARunLongerThanATokenBuffer) {
  // The prefixes put the long run in the first token, the second, a quoted second and the third.
  // TOKEN_SIZE characters leave no room for the terminator; the last check below shows that one
  // fewer fits.
  for (std::string prefix : {"", "insterm ", "insterm '", "insrel a "}) {
    Tokens tokens;
    std::string request = prefix + std::string(TOKEN_SIZE, 'b') + "'";
    EXPECT_EQ(ev_cmd(request.c_str(), tokens.pointers), CMD_NONE) << prefix;
  }
  Tokens tokens;
  EXPECT_EQ(ev_cmd(("insterm " + std::string(TOKEN_SIZE - 1, 'b')).c_str(), tokens.pointers),
            CMD_INSTERM);
}

struct Evaluation {
  int result;
  std::string reply;
  std::string log;
};

// Runs proc_cmd on a reply buffer full of '#', so that a reply it never wrote can be told from an
// empty one. The last byte is set to NUL beforehand, which keeps the conversion to std::string
// inside the array even then.
Evaluation evaluate(const std::string& request) {
  char reply[REPLY_SIZE];
  std::memset(reply, '#', sizeof reply);
  reply[REPLY_SIZE - 1] = '\0';
  testing::internal::CaptureStderr();
  int result = proc_cmd(request.c_str(), reply);
  std::string log = testing::internal::GetCapturedStderr();
  return {result, reply, log};
}

// These requests are refused before any database is needed, so the test runs without one. The log
// stays empty: even the "cmd:" line that quit produces is absent.
TEST(ProcCmd, AnswersARequestWithoutACommandAndLogsNothing) {
  for (const char* request :
       {"", "\n", "INSTERM cat", "insterm 'cat", "quit now", "insrel a a", "insterm cat-dog"}) {
    Evaluation e = evaluate(request);
    EXPECT_EQ(e.result, -1) << request;
    EXPECT_EQ(e.reply, "error: error evaluating command\n") << request;
    EXPECT_EQ(e.log, "") << request;
  }
}

// The log text spells the code out as 6, so renumbering CMD_QUIT means changing it here too. All
// REPLY_SIZE - 1 marks survive, so after quit a caller finds in the buffer only what it held
// before.
TEST(ProcCmd, QuitLogsItsCodeAndLeavesTheReplyAlone) {
  Evaluation e = evaluate("quit\r\n");
  EXPECT_EQ(e.result, CMD_QUIT);
  EXPECT_EQ(e.log, "cmd: 6\n");
  EXPECT_EQ(e.reply, std::string(REPLY_SIZE - 1, '#'));
}

}  // namespace

}  // namespace common
