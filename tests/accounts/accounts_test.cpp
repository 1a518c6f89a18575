// Users, sessions, API tokens and the throttling of sign-ins, against a
// database of each test's own.
#include <gtest/gtest.h>

#include <memory>

#include "accounts/api_tokens.h"
#include "accounts/secrets.h"
#include "accounts/sessions.h"
#include "accounts/sign_in.h"
#include "accounts/tables.h"
#include "accounts/throttle.h"
#include "accounts/users.h"
#include "ontologie/error.h"
#include "ontologie/settings.h"
#include "tests/support/database.h"

namespace accounts {
namespace {

using ontologie::ErrorKind;

const PasswordCost kFloor{kFloorMemoryMib, kFloorPasses};
const char kPassword[] = "correct horse";

class AccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    test_db = std::make_unique<testsupport::TestDatabase>();
    db = std::make_unique<ontologie::Database>(ontologie::read_settings(test_db->name()));
    create_account_tables(*db);
  }

  User add(const std::string& name, Role role = Role::editor) {
    return add_user(*db, name, role, hash_password(kPassword, kFloor));
  }

  SignInResult attempt(const std::string& name, const std::string& password,
                       const std::string& address = "192.0.2.1") {
    return sign_in(*db, {name, password, address}, kFloor);
  }

  // Every text column of every account table, joined: where a secret
  // would show if one were stored as it is.
  std::string stored_texts() {
    std::string all;
    for (const char* table : {kUsers, kSessions, kApiTokens, kSignInFailures}) {
      for (const auto& row : test_db->query(std::string("SELECT * FROM ") + table)) {
        for (const std::string& field : row) all += field + "\n";
      }
    }
    return all;
  }

  std::unique_ptr<testsupport::TestDatabase> test_db;
  std::unique_ptr<ontologie::Database> db;
};

ErrorKind kind_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const ontologie::Error& error) {
    return error.kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::output_failed;
}

TEST_F(AccountsTest, UsersAreAddedOnceListedAndRemoved) {
  add("bob", Role::admin);
  add("alice");
  add_user(*db, "proxied", Role::reader, "");
  EXPECT_EQ(kind_of([&] { add("alice"); }), ErrorKind::conflict);
  EXPECT_EQ(kind_of([&] { add("not a name"); }), ErrorKind::bad_input);
  std::vector<User> users = list_users(*db);
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].name, "alice");
  EXPECT_EQ(users[0].role, Role::editor);
  EXPECT_TRUE(users[0].has_password);
  EXPECT_EQ(users[2].name, "proxied");
  EXPECT_FALSE(users[2].has_password);
  set_role(*db, "alice", Role::reader);
  EXPECT_EQ(find_user(*db, "alice")->user.role, Role::reader);
  remove_user(*db, "bob");
  EXPECT_FALSE(find_user(*db, "bob"));
  EXPECT_EQ(kind_of([&] { remove_user(*db, "bob"); }), ErrorKind::not_found);
  EXPECT_EQ(kind_of([&] { set_role(*db, "nobody", Role::admin); }), ErrorKind::not_found);
}

TEST_F(AccountsTest, OnlyASessionTheServiceMadeSignsIn) {
  User alice = add("alice");
  std::string token = start_session(*db, alice.id);
  ASSERT_TRUE(session_user(*db, token));
  EXPECT_EQ(session_user(*db, token)->name, "alice");
  // A token of the right shape that the service never handed out, its
  // digest, and a near miss sign in nobody.
  EXPECT_FALSE(session_user(*db, random_token()));
  EXPECT_FALSE(session_user(*db, token_digest(token)));
  std::string near = token;
  near[0] = near[0] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(session_user(*db, near));
  EXPECT_FALSE(session_user(*db, ""));
  EXPECT_EQ(stored_texts().find(token), std::string::npos);
  end_session(*db, token);
  EXPECT_FALSE(session_user(*db, token));
}

TEST_F(AccountsTest, SessionsEndWithTheirTimeTheUserAndANewPassword) {
  User alice = add("alice");
  User bob = add("bob");
  std::string expired = start_session(*db, alice.id, std::chrono::seconds(0));
  EXPECT_FALSE(session_user(*db, expired));
  std::string first = start_session(*db, alice.id);
  std::string second = start_session(*db, bob.id);
  set_password(*db, "alice", hash_password("another horse", kFloor));
  EXPECT_FALSE(session_user(*db, first));
  EXPECT_TRUE(session_user(*db, second));
  remove_user(*db, "bob");
  EXPECT_FALSE(session_user(*db, second));
  // The expired row went when the later sessions began.
  EXPECT_EQ(test_db->query(std::string("SELECT COUNT(*) FROM ") + kSessions)[0][0], "0");
}

TEST_F(AccountsTest, ApiTokensAreShownOnceKeptAsDigestsAndRevoked) {
  add("alice", Role::admin);
  IssuedToken first = issue_token(*db, "alice");
  IssuedToken second = issue_token(*db, "alice");
  EXPECT_NE(first.token, second.token);
  ASSERT_TRUE(token_user(*db, first.token));
  EXPECT_EQ(token_user(*db, first.token)->role, Role::admin);
  EXPECT_EQ(stored_texts().find(first.token), std::string::npos);
  EXPECT_FALSE(token_user(*db, random_token()));
  // A session's token is no API token, nor the other way round.
  EXPECT_FALSE(session_user(*db, first.token));
  EXPECT_FALSE(token_user(*db, start_session(*db, find_user(*db, "alice")->user.id)));

  std::vector<TokenEntry> listed = list_tokens(*db, "alice");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id, first.id);
  revoke_token(*db, "alice", first.id);
  EXPECT_FALSE(token_user(*db, first.token));
  EXPECT_TRUE(token_user(*db, second.token));
  EXPECT_EQ(kind_of([&] { revoke_token(*db, "alice", first.id); }), ErrorKind::not_found);
  EXPECT_EQ(revoke_tokens(*db, "alice"), 1u);
  EXPECT_FALSE(token_user(*db, second.token));
  IssuedToken third = issue_token(*db, "alice");
  remove_user(*db, "alice");
  EXPECT_FALSE(token_user(*db, third.token));
  EXPECT_EQ(kind_of([&] { issue_token(*db, "alice"); }), ErrorKind::not_found);
}

TEST_F(AccountsTest, SignInGivesANewSessionForTheRightPasswordOnly) {
  add("alice");
  add_user(*db, "proxied", Role::editor, "");
  SignInResult good = attempt("alice", kPassword);
  ASSERT_EQ(good.outcome, SignInOutcome::signed_in);
  EXPECT_EQ(session_user(*db, good.token)->name, "alice");
  EXPECT_NE(attempt("alice", kPassword).token, good.token);
  EXPECT_EQ(attempt("alice", "wrong horse").outcome, SignInOutcome::refused);
  EXPECT_EQ(attempt("nobody", kPassword).outcome, SignInOutcome::refused);
  // An account without a password is signed in by a proxy only, whatever
  // is typed.
  EXPECT_EQ(attempt("proxied", "").outcome, SignInOutcome::refused);
  EXPECT_EQ(attempt("proxied", kPassword).outcome, SignInOutcome::refused);
  EXPECT_EQ(stored_texts().find(kPassword), std::string::npos);
}

TEST_F(AccountsTest, FailuresBlockTheAccountThenTheAddress) {
  add("alice");
  add("bob");
  ThrottleRules rules;
  // Each block here is a second long, which a loaded machine can outlast
  // before the next attempt: once seen stored, it is made a minute long.
  auto lengthen = [&](const std::string& scope) {
    const std::string table = kSignInFailures;
    const std::string which = " WHERE scope = '" + scope + "'";
    EXPECT_EQ(db->number("SELECT TIMESTAMPDIFF(SECOND, last_failure, blocked_until) FROM " + table +
                         which),
              1)
        << scope;
    test_db->exec("UPDATE " + table + " SET blocked_until = UTC_TIMESTAMP(3) + INTERVAL 60 SECOND" +
                  which);
  };
  for (int i = 0; i < rules.free_per_account; ++i) {
    EXPECT_EQ(attempt("alice", "wrong horse").outcome, SignInOutcome::refused) << i;
  }
  // One more failure blocks the account: even the right password waits,
  // from any address, and is not checked meanwhile.
  EXPECT_EQ(attempt("alice", "wrong horse").outcome, SignInOutcome::refused);
  lengthen("account alice");
  SignInResult blocked = attempt("alice", kPassword, "198.51.100.7");
  EXPECT_EQ(blocked.outcome, SignInOutcome::throttled);
  EXPECT_GE(blocked.wait_s, 1);
  EXPECT_EQ(attempt("bob", kPassword, "198.51.100.7").outcome, SignInOutcome::signed_in);

  // Failures spread over many names block the address they come from.
  for (int i = 0; i <= rules.free_per_address; ++i) {
    attempt("guess" + std::to_string(i), "wrong horse", "203.0.113.9");
  }
  lengthen("address 203.0.113.9");
  EXPECT_EQ(attempt("bob", kPassword, "203.0.113.9").outcome, SignInOutcome::throttled);
  EXPECT_EQ(attempt("bob", kPassword, "203.0.113.10").outcome, SignInOutcome::signed_in);
}

TEST_F(AccountsTest, TheBlockGrowsAndASignInForgetsTheFailures) {
  add("alice");
  // The block as stored, from the failure that set it: the time since,
  // however long a loaded machine takes, only shortens the wait left.
  auto block_ms = [&] {
    return db->number(std::string("SELECT TIMESTAMPDIFF(MICROSECOND, last_failure, "
                                  "blocked_until) DIV 1000 FROM ") +
                      kSignInFailures + " WHERE scope = 'account alice'");
  };
  for (int i = 0; i < 8; ++i) count_failed_sign_in(*db, "alice", "192.0.2.1");
  EXPECT_EQ(block_ms(), 4000);  // 2^(8 - 5 - 1) seconds
  EXPECT_LE(sign_in_wait_ms(*db, "alice", "192.0.2.2"), 4000);
  count_failed_sign_in(*db, "alice", "192.0.2.1");
  EXPECT_EQ(block_ms(), 8000);
  test_db->exec(std::string("UPDATE ") + kSignInFailures +
                " SET blocked_until = UTC_TIMESTAMP(3) - INTERVAL 1 SECOND");
  ASSERT_EQ(attempt("alice", kPassword).outcome, SignInOutcome::signed_in);
  count_failed_sign_in(*db, "alice", "192.0.2.1");
  EXPECT_EQ(sign_in_wait_ms(*db, "alice", "192.0.2.2"), 0);
}

TEST_F(AccountsTest, AHashOfAnOlderCostIsRemadeAtSignIn) {
  add("alice");
  std::string before = find_user(*db, "alice")->password_hash;
  ASSERT_EQ(sign_in(*db, {"alice", kPassword, "192.0.2.1"}, PasswordCost{20, 2}).outcome,
            SignInOutcome::signed_in);
  std::string after = find_user(*db, "alice")->password_hash;
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("m=20480,t=2"), std::string::npos) << after;
  EXPECT_TRUE(verify_password(kPassword, after));
}

}  // namespace
}  // namespace accounts
