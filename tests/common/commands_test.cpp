// What the commands answer before and without a database: the term length
// limit, and the replies when the database cannot be reached.
#include "common/commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "common/database.h"
#include "common/evaluation.h"
#include "common/sizes.h"
#include "common/statements.h"
#include "tests/support/process.h"

namespace common {

namespace {

// Points every connection at a port where nothing listens.
class NoDatabase : public testing::Test {
 protected:
  void SetUp() override {
    // The port is only looked up, not listened on, so a connection to it is refused at once and
    // the tests need no server.
    const auto port = static_cast<unsigned>(testsupport::free_tcp_port());
    use_db_settings({"127.0.0.1", port, nullptr, "root", nullptr, "ontologie"});
  }

  // What one command leaves behind: the return value, the reply for the client and the text
  // written to standard error.
  struct Outcome {
    int result;
    std::string reply;
    std::string log;
  };
  static Outcome evaluate(const std::string& request) {
    // Filled beforehand so that a command which writes no reply shows up as "unchanged" in the
    // comparison.
    char reply[REPLY_SIZE] = "unchanged";
    testing::internal::CaptureStderr();
    // Has to run between the start of the capture and GetCapturedStderr(), which ends it and hands
    // over the log.
    int result = proc_cmd(request.c_str(), reply);
    return {result, reply, testing::internal::GetCapturedStderr()};
  }
};

TEST_F(NoDatabase, EachCommandGivesItsOwnConnectionFailureReply) {
  // The replies differ in wording from command to command, down to the space before the newline
  // for remterm, and are compared exactly. The code is the number that the command logs.
  struct {
    const char* request;
    const char* code;
    const char* reply;
  } cases[] = {
      {"insterm cat", "1", "error: unable to connect to db\n"},
      {"remterm cat", "2", "error: no connection to db \n"},
      {"insrel animal cat", "3", "error: unable to connect to db\n"},
      {"remrel animal cat", "4", "error: could not connect to db\n"},
      {"general cat", "5", "error: no connection to db\n"},
  };
  for (const auto& c : cases) {
    Outcome o = evaluate(c.request);
    EXPECT_EQ(o.result, -1) << c.request;
    EXPECT_EQ(o.reply, c.reply) << c.request;
    // The second line is the client library's reason, naming the host.
    EXPECT_TRUE(std::regex_match(o.log, std::regex(std::string("cmd: ") + c.code +
                                                   "\nFailed to connect to database\n"
                                                   "[^\n]*127\\.0\\.0\\.1[^\n]*\n"
                                                   "Unable to connect to db\n")))
        << c.request << ": " << o.log;
  }
}

TEST_F(NoDatabase, ATermOverTheLimitIsAnsweredWithoutTouchingTheDatabase) {
  // One character over the limit. The cases put it in each term position of the two-term commands
  // insrel and in the second of remrel, and within quotes for general.
  const std::string too_long(TERM_MAX + 1, 'a');
  const std::string longest(TERM_MAX, 'a');
  const char* too_long_reply = "error: term is longer than 78 characters\n";
  struct {
    std::string request;
    std::string code;
  } cases[] = {
      {"insterm " + too_long, "1"},
      {"remterm " + too_long, "2"},
      {"insrel " + too_long + " cat", "3"},
      {"insrel cat " + too_long, "3"},
      {"remrel cat " + too_long, "4"},
      {"general '" + too_long + "'", "5"},
      {"insterm " + std::string(500, 'z'), "1"},
  };
  for (const auto& c : cases) {
    Outcome o = evaluate(c.request);
    EXPECT_EQ(o.result, -1) << c.request;
    EXPECT_EQ(o.reply, too_long_reply) << c.request;
    // This exact match shows that no connection was tried: an attempt would have added "Failed to
    // connect to database" after the command's code.
    EXPECT_EQ(o.log, "cmd: " + c.code + "\n") << c.request;
  }
  // A term of exactly the limit goes on to the database.
  for (const std::string& request : {"insterm " + longest, "insrel " + longest + " b"}) {
    // Getting the connection error instead of the length error shows that the limit itself is
    // still accepted, on its own and as the first of two terms.
    EXPECT_EQ(evaluate(request).reply, "error: unable to connect to db\n") << request;
  }
}

}  // namespace

}  // namespace common
