// The command line, and a database that cannot be reached: nothing here
// needs a database server.
#include <gtest/gtest.h>

#include "tests/ontologie/fixture.h"
#include "tests/support/process.h"

namespace {

using testsupport::EnvOverrides;
using testsupport::ProcessResult;

// Settings that point at a port where nothing listens.
EnvOverrides nowhere() {
  return {{"ONTOLOGIE_DB_HOST", "127.0.0.1"},
          {"ONTOLOGIE_DB_PORT", std::to_string(testsupport::free_tcp_port())},
          {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset},
          {"ONTOLOGIE_DB_USER", "ontologie"},
          {"ONTOLOGIE_DB_PASSWORD", "unused"},
          {"ONTOLOGIE_DB_NAME", "kb"}};
}

// Running against an unreachable database also proves the order of work: a program that connected
// before judging its arguments would end with status 3 here, not 2.
TEST(CommandLine, MistakesAreOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "ontologie: no command given (see --help)\n"},
      {{"cat"}, "ontologie: unknown command: cat (see --help)\n"},
      {{"--frobnicate", "terms"}, "ontologie: terms: unknown option: --frobnicate (see --help)\n"},
      {{"terms", "extra"}, "ontologie: terms: unexpected argument: extra (see --help)\n"},
      // A mistake in an option of the program is not the command's; one in
      // the command's own option is.
      {{"--layout", "mine", "terms"},
       "ontologie: --layout: mine not in {tool,server} (see --help)\n"},
      {{"import", "--format", "dot", "x.dot"},
       "ontologie: import: --format: dot not in {turtle,ntriples,csv,json} (see --help)\n"},
      {{"--database"}, "ontologie: --database: 1 required NAME missing (see --help)\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = run_ontologie(c.args, nowhere());
    // Brackets keep the arguments apart in a failure message, as in [terms][extra]; the case
    // without arguments shows as empty text.
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.err, c.message) << shown;
    EXPECT_EQ(result.out, "") << shown;
  }
}

TEST(CommandLine, HelpEverywhereNeedsNoDatabase) {
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"terms", "--help"}, {"relations", "-h"}};
  for (const auto& args : cases) {
    const ProcessResult result = run_ontologie(args, nowhere());
    EXPECT_EQ(result.status, 0) << args[0];
    EXPECT_EQ(result.err, "") << args[0];
    // Help that was asked for goes to standard output with status 0, while mistakes go to standard
    // error.
    EXPECT_NE(result.out.find("Usage: ontologie"), std::string::npos) << result.out;
  }
  EXPECT_NE(run_ontologie({"--help"}, nowhere()).out.find("relations"), std::string::npos);
}

// The message names the database and the account, which a refusal of the
// database server's own may leave out, before its reason.
TEST(CommandLine, UnreachableDatabaseIsStatusThree) {
  const struct {
    std::vector<std::string> args;
    const char* start;
  } cases[] = {
      {{"terms"}, "ontologie: cannot connect to database kb as ontologie: "},
      {{"--database", "other", "terms"},
       "ontologie: cannot connect to database other as ontologie: "},
  };
  for (const auto& c : cases) {
    const ProcessResult result = run_ontologie(c.args, nowhere());
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err.rfind(c.start, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(CommandLine, BadPortSettingIsUsage) {
  EnvOverrides env = nowhere();
  // Digits followed by a letter must be refused as a whole, not read as 42. Status 2 rather than 3
  // shows that the setting is judged before a connection is tried.
  env["ONTOLOGIE_DB_PORT"] = "42x";
  const ProcessResult result = run_ontologie({"terms"}, env);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "ontologie: ONTOLOGIE_DB_PORT is not a port number: 42x\n");
}

}  // namespace
