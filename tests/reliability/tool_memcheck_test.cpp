// The tool's commands under valgrind's memcheck: no memory errors and no
// definite leaks, on every path: success, each refusal of a command, a
// text without a command, and an unreachable database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"

namespace {

const char* const kValgrind = "/usr/bin/valgrind";

class ToolUnderMemcheck : public testing::Test {
 protected:
  void SetUp() override {
#ifdef ONTOLOGIE_SANITIZED
    GTEST_SKIP() << "a sanitizer build does not run under valgrind";
#endif
    REQUIRE_DATABASE();
    if (access(kValgrind, X_OK) != 0) {
      if (testsupport::database_required()) FAIL() << "valgrind is not installed";
      GTEST_SKIP() << "valgrind is not installed";
    }
    db_ = std::make_unique<testsupport::TestDatabase>();
  }

  // Runs ontcomm with the words under memcheck and expects its reply. Any
  // memcheck error or definite leak changes the exit status and writes to
  // standard error, where the tool itself writes nothing.
  void expect_clean(const std::vector<std::string>& words, const std::string& reply,
                    const testsupport::EnvOverrides& extra = {},
                    const std::string& suppressions = "") {
    std::vector<std::string> argv = {kValgrind,
                                     "--quiet",
                                     "--error-exitcode=99",
                                     "--leak-check=full",
                                     "--show-leak-kinds=definite",
                                     "--errors-for-leak-kinds=definite"};
    if (!suppressions.empty()) argv.push_back("--suppressions=" + suppressions);
    argv.push_back(testsupport::bin_path("ontcomm"));
    argv.insert(argv.end(), words.begin(), words.end());
    testsupport::EnvOverrides env = db_->env();
    for (const auto& [name, value] : extra) env[name] = value;
    testsupport::ProcessResult result = testsupport::run_program(argv, "", env, 120000);
    std::string shown = words.empty() ? "(no arguments)" : words[0];
    EXPECT_EQ(result.status, 0) << shown << "\n" << result.err;
    EXPECT_EQ(result.err, "") << shown;
    EXPECT_EQ(result.out, reply) << shown;
  }

  std::unique_ptr<testsupport::TestDatabase> db_;
};

TEST_F(ToolUnderMemcheck, EveryCommandOnEveryPath) {
  struct Step {
    std::vector<std::string> words;
    std::string reply;
  };
  const std::vector<Step> steps = {
      {{}, ""},
      {{"newont"}, "#0 ok\n"},
      {{"insterm", "animal"}, "#0 ok\n"},
      {{"insterm", "animal"}, "#7 : term already exists\n"},
      {{"insterm", std::string(61, 'x')}, "#8 : term size exceeded\n"},
      {{"insterm", "cat"}, "#0 ok\n"},
      {{"insrel", "animal", "cat"}, "#0 ok\n"},
      {{"insrel", "animal", "nothing"}, "#10 : term not exists\n"},
      {{"gen", "nothing"}, "#10 : term not exists\n"},
      {{"genall"}, "#-10 genall is not implemented yet\n"},
      {{"remterm", "animal"}, "#4 : The term is related\n"},
      {{"remrel", "animal", "cat"}, "#0 ok\n"},
      {{"remterm", "cat"}, "#0 ok\n"},
      {{"remterm", "cat"}, "#10 : term not exists\n"},
      {{"quit"}, "#0 : bye\n"},
      {{"hello"}, "#3 : unknown command\n"},
      {{""}, "\n"},
  };
  for (const Step& step : steps) expect_clean(step.words, step.reply);
}

TEST_F(ToolUnderMemcheck, GeneralisationListing) {
  expect_clean({"newont"}, "#0 ok\n");
  expect_clean({"insterm", "animal"}, "#0 ok\n");
  expect_clean({"insterm", "pet"}, "#0 ok\n");
  expect_clean({"insterm", "cat"}, "#0 ok\n");
  expect_clean({"insrel", "animal", "cat"}, "#0 ok\n");
  expect_clean({"insrel", "pet", "cat"}, "#0 ok\n");
  // The listing's exact layout belongs to the tool's own tests; here only
  // that it runs clean and names both generalisations.
  std::vector<std::string> argv = {kValgrind,
                                   "--quiet",
                                   "--error-exitcode=99",
                                   "--leak-check=full",
                                   "--errors-for-leak-kinds=definite",
                                   testsupport::bin_path("ontcomm"),
                                   "gen",
                                   "cat"};
  testsupport::ProcessResult result = testsupport::run_program(argv, "", db_->env(), 120000);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("animal"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("pet"), std::string::npos) << result.out;
}

TEST_F(ToolUnderMemcheck, UnreachableDatabase) {
  // A port that nothing listens on, so the connection is refused at once.
  const testsupport::EnvOverrides unreachable = {
      {"ONTOLOGIE_DB_HOST", "127.0.0.1"},
      {"ONTOLOGIE_DB_PORT", std::to_string(testsupport::free_tcp_port())},
      {"ONTOLOGIE_DB_SOCKET", testsupport::kUnset}};
  // The database library keeps what a failed connect allocated (see the
  // suppression file); everything of the tool's own is still checked.
  const std::string library_leak =
      testsupport::source_path("tests/reliability/mysqlpp_failed_connect.supp");
  expect_clean({"insterm", "cat"}, "#2 : mysql db error\n", unreachable, library_leak);
  expect_clean({"quit"}, "#2 : mysql db error\n", unreachable, library_leak);
}

}  // namespace
