// Terms at and just above every length limit, in both programs: the
// server's 78 characters (its insert clause) and 511-byte request lines,
// the tool's 60 characters (its column width) and an argument far longer
// than any limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/server_fixture.h"
#include "tests/support/database.h"
#include "tests/support/process.h"

namespace {

using testsupport::LineConnection;
using testsupport::Rows;

const std::string kTooLong = "error: term is longer than 78 characters\n";

// A different letter for each role keeps the terms distinct, and a failure message shows at once
// which one was involved.
std::string term_of(std::size_t length, char letter) { return std::string(length, letter); }

class ServerLengthLimits : public reliability::ServerOnTestDatabase {};

// The steps share one connection and one database, so their order matters: the refused commands in
// the middle run while both 78-character terms and their relation exist, and the final removals
// show that none of them disturbed that state.
TEST_F(ServerLengthLimits, TermsOfSeventyEightWorkEverywhereAndSeventyNineNowhere) {
  const std::string general = term_of(78, 'g');
  const std::string specific = term_of(78, 's');
  const std::string over = term_of(79, 'o');
  LineConnection connection(port());
  struct Step {
    std::string request;
    std::string reply;
  };
  // Quoted terms are tried at 78 and at 79, because the quotes must not count towards the length.
  // Each relation command gets the long term beside a valid one, so the refusal can only come from
  // the long one.
  const std::vector<Step> steps = {
      {"insterm " + general, "ok: term added\n"},
      {"insterm '" + specific + "'", "ok: term added\n"},
      {"insterm " + general, "error: term is already in kb\n"},
      {"insrel " + general + " " + specific, "ok: relation added\n"},
      {"general " + specific, general + "\n"},
      {"insterm " + over, kTooLong},
      {"insterm '" + over + "'", kTooLong},
      {"remterm " + over, kTooLong},
      {"general " + over, kTooLong},
      {"insrel " + general + " " + over, kTooLong},
      {"insrel " + over + " " + specific, kTooLong},
      {"remrel " + general + " " + over, kTooLong},
      {"remrel " + general + " " + specific, "ok: relation deleted\n"},
      {"remterm " + specific, "ok: term deleted\n"},
  };
  for (const Step& step : steps) {
    // Twelve characters are enough to name the command and the letter of its term without printing
    // the whole request.
    EXPECT_EQ(connection.request(step.request), step.reply) << step.request.substr(0, 12);
  }
  EXPECT_EQ(terms(), (Rows{{general}}));
  EXPECT_EQ(db_->query("SELECT COUNT(*) FROM relacje"), (Rows{{"0"}}));
}

TEST_F(ServerLengthLimits, RequestLinesOfFiveHundredTenAndElevenBytes) {
  // "insterm x" padded with blanks: 510 bytes and the LF are one request;
  // 511 bytes and the LF are a line too long, whose two pieces (the LF
  // alone the second) run nothing.
  std::string request = "insterm x";
  // With the 9 bytes of "insterm x" this adds 501 blanks, making 510 bytes before the LF.
  std::string at_limit = request + std::string(510 - request.size(), ' ') + "\n";
  // The size of the other request serves here too, since "insterm y" is also 9 bytes: 502 blanks
  // make 511 before the LF.
  std::string over_limit = "insterm y" + std::string(511 - request.size(), ' ') + "\n";
  ASSERT_EQ(at_limit.size(), 511u);
  ASSERT_EQ(over_limit.size(), 512u);
  EXPECT_EQ(reliability::send_and_collect(port(), at_limit), "ok: term added\n");
  EXPECT_EQ(reliability::send_and_collect(port(), over_limit),
            "error: error evaluating command\nerror: error evaluating command\n");
  // The missing y shows that the first piece was not run as a shortened insterm.
  EXPECT_EQ(terms(), (Rows{{"x"}}));
}

class ToolLengthLimits : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db_ = std::make_unique<testsupport::TestDatabase>();
    // A fatal failure here keeps the test body from running on a knowledge base that was never set
    // up.
    ASSERT_EQ(tool({"newont"}), "#0 ok\n");
  }

  // Each word becomes an argument of its own. Refusals too are expected on standard output with
  // exit status 0, so the checks here hold for every command.
  std::string tool(const std::vector<std::string>& words) {
    std::vector<std::string> argv = {testsupport::bin_path("ontcomm")};
    argv.insert(argv.end(), words.begin(), words.end());
    testsupport::ProcessResult result = testsupport::run_program(argv, "", db_->env());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    return result.out;
  }

  Rows terms() { return db_->query("SELECT Term FROM termy ORDER BY Term"); }

  std::unique_ptr<testsupport::TestDatabase> db_;
};

TEST_F(ToolLengthLimits, TermsOfSixtyAreStoredAndSixtyOneAreRefused) {
  const std::string general = term_of(60, 'g');
  const std::string specific = term_of(60, 's');
  const std::string over = term_of(61, 'o');
  EXPECT_EQ(tool({"insterm", general}), "#0 ok\n");
  EXPECT_EQ(tool({"insterm", specific}), "#0 ok\n");
  EXPECT_EQ(tool({"insterm", over}), "#8 : term size exceeded\n");
  EXPECT_EQ(tool({"insrel", general, specific}), "#0 ok\n");
  EXPECT_NE(tool({"gen", specific}).find(general), std::string::npos);
  // Only insterm reports the size; the other commands answer that an overlong term does not exist.
  EXPECT_EQ(tool({"insrel", general, over}), "#10 : term not exists\n");
  EXPECT_EQ(tool({"remterm", over}), "#10 : term not exists\n");
  EXPECT_EQ(tool({"gen", over}), "#10 : term not exists\n");
  EXPECT_EQ(tool({"remrel", general, specific}), "#0 ok\n");
  EXPECT_EQ(tool({"remterm", specific}), "#0 ok\n");
  EXPECT_EQ(terms(), (Rows{{general}}));
}

TEST_F(ToolLengthLimits, AnArgumentFarBeyondEveryLimitIsRefusedWhole) {
  // Close to the longest single argument the platform passes (128 KiB).
  const std::string huge = term_of(120000, 'h');
  EXPECT_EQ(tool({"insterm", huge}), "#8 : term size exceeded\n");
  // Here command and term share one argument of 120008 bytes.
  EXPECT_EQ(tool({"insterm " + huge}), "#8 : term size exceeded\n");
  EXPECT_EQ(tool({"remterm", huge}), "#10 : term not exists\n");
  EXPECT_EQ(terms(), Rows{});
}

}  // namespace
