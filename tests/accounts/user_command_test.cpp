// ontologie user: passwords read from standard input and never taken from
// the command line, the listing, tokens printed once, removal.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/database.h"
#include "tests/support/process.h"

namespace {

using testsupport::ProcessResult;

// Gives each test a database of its own, since googletest builds a new fixture object for every
// test, so listings and token numbers start afresh.
class UserCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testsupport::TestDatabase>();
  }

  // Runs the program as a child process: args follow "user", and input is what it reads on
  // standard input, empty unless a test passes one. The setting is added to a local copy of the
  // environment, so only the child sees it.
  ProcessResult user(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv{testsupport::bin_path("ontologie"), "user"};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::EnvOverrides env = db->env();
    env["ONTOLOGIE_PASSWORD_MEMORY_MIB"] = "19";
    return testsupport::run_program(argv, input, env);
  }

  std::unique_ptr<testsupport::TestDatabase> db;
};

TEST_F(UserCommandTest, AddsListsAndRemovesAccounts) {
  ProcessResult added = user({"add", "alice", "--role", "editor"}, "a long password\n");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "added alice as editor\n");
  // With no --role the account becomes a reader, as the listing just below shows.
  EXPECT_EQ(user({"add", "proxied", "--no-password"}).status, 0);
  EXPECT_EQ(user({"list"}).out, "alice\teditor\tpassword\nproxied\treader\tno password\n");
  std::string hash =
      db->query("SELECT password_hash FROM ontologie_users WHERE name='alice'")[0][0];
  // rfind with position 0 can match only at the start, so this is a prefix test; any other hash
  // gives npos.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;

  ProcessResult again = user({"add", "alice"}, "another password\n");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "ontologie: user add: user alice exists already\n");
  EXPECT_EQ(user({"role", "alice", "--role", "admin"}).out, "alice is now admin\n");
  EXPECT_EQ(user({"remove", "alice"}).status, 0);
  EXPECT_EQ(user({"list"}).out, "proxied\treader\tno password\n");
  EXPECT_EQ(user({"remove", "alice"}).err, "ontologie: no such user: alice\n");
}

TEST_F(UserCommandTest, APasswordComesFromStandardInputOnly) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    // Left empty where only the exit status is checked, as for the unknown role.
    std::string message;
  } refused[] = {
      {{"add", "bob"}, "", "ontologie: no password given on standard input\n"},
      {{"add", "bob"}, "short\n", "ontologie: a password needs at least 8 characters\n"},
      {{"add", "bob", "--password", "a long password"},
       "",
       "ontologie: user: unknown option: --password (see --help)\n"},
      {{"add", "bob", "a long password"},
       "a long password\n",
       "ontologie: user: unexpected argument: a long password (see --help)\n"},
      {{"add", "bob", "--role", "root"}, "a long password\n", ""},
  };
  for (const Case& c : refused) {
    ProcessResult result = user(c.args, c.input);
    // Status 2 stands for refused arguments or input; an account that exists already or is missing
    // gives 1 in these tests.
    EXPECT_EQ(result.status, 2) << c.args.back();
    if (!c.message.empty()) {
      EXPECT_EQ(result.err, c.message) << c.args.back();
    }
  }
  // All five refused runs name bob, so an empty listing shows that none of them left an account
  // behind.
  EXPECT_EQ(user({"list"}).out, "");

  EXPECT_EQ(user({"add", "bob"}, "first password\r\n").status, 0);
  // Needs no WHERE, because bob is the only account at this point.
  std::string before = db->query("SELECT password_hash FROM ontologie_users")[0][0];
  ProcessResult changed = user({"password", "bob"}, "second password\n");
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_NE(db->query("SELECT password_hash FROM ontologie_users")[0][0], before);
  // This password is long enough, so the failure comes from the missing account.
  EXPECT_EQ(user({"password", "nobody"}, "third password\n").status, 1);
}

TEST_F(UserCommandTest, TokensArePrintedOnceListedAndRevoked) {
  ASSERT_EQ(user({"add", "carol", "--role", "editor"}, "a long password\n").status, 0);
  ProcessResult made = user({"token", "carol"});
  ASSERT_EQ(made.status, 0) << made.err;
  // 43 characters and a line feed make 44. The test stops here on another length, so that the
  // token cut out below is a whole one.
  ASSERT_EQ(made.out.size(), 44u) << made.out;  // the token and its line feed
  std::string token = made.out.substr(0, 43);
  // The notice goes to standard error, which leaves the token alone on standard output.
  EXPECT_NE(made.err.find("shown this once"), std::string::npos);
  std::string digest = db->query("SELECT digest FROM ontologie_api_tokens")[0][0];
  EXPECT_NE(digest, token);
  ProcessResult listed = user({"token", "carol", "--list"});
  EXPECT_EQ(listed.out.find(token), std::string::npos);
  // The line starts with the token's number, 1 in a fresh database, which is what --revoke takes
  // below.
  EXPECT_EQ(listed.out.rfind("1\t", 0), 0u) << listed.out;
  EXPECT_EQ(user({"token", "carol", "--revoke", "1"}).out, "revoked token 1 of carol\n");
  EXPECT_EQ(user({"token", "carol", "--revoke", "1"}).status, 1);
  EXPECT_EQ(user({"token", "nobody"}).status, 1);
}

}  // namespace
