// Tokens, digests, password hashes, names and roles: what holds without a
// database.
#include "accounts/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "accounts/passwords.h"
#include "accounts/users.h"

namespace accounts {
namespace {

// The lowest cost keeps the hashes made in these tests quick.
const PasswordCost kFloor{kFloorMemoryMib, kFloorPasses};

TEST(Secrets, TokensAreRandomAndShapedAlike) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string token = random_token();
    EXPECT_TRUE(token_shaped(token)) << token;
    seen.insert(token);
  }
  // The set drops duplicates, so a single repeated token would leave 99.
  EXPECT_EQ(seen.size(), 100u);
  // The last four texts have 42 characters, 44, and twice 43 with a final '=' or ';', so both the
  // length and the characters are tested.
  const char* unshaped[] = {"",
                            "short",
                            "cTUezeaGPXZF5gtp0pkY689JFeli8jGf96s05VIHP3",
                            "cTUezeaGPXZF5gtp0pkY689JFeli8jGf96s05VIHP30x",
                            "cTUezeaGPXZF5gtp0pkY689JFeli8jGf96s05VIHP3=",
                            "cTUezeaGPXZF5gtp0pkY689JFeli8jGf96s05VIHP3;"};
  for (const char* text : unshaped) EXPECT_FALSE(token_shaped(text)) << text;
}

TEST(Secrets, DigestsAndDerivedTokensRevealNothingOfTheToken) {
  std::string token = random_token();
  std::string digest = token_digest(token);
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  // No salt goes into a digest, unlike a password hash, so equal tokens can be matched by
  // comparing digests.
  EXPECT_EQ(token_digest(token), digest);
  EXPECT_NE(token_digest(random_token()), digest);

  // The result depends on both the token and the label, and equal inputs repeat it, so it can be
  // computed again instead of stored.
  std::string csrf = derived_token(token, "csrf");
  EXPECT_TRUE(token_shaped(csrf));
  EXPECT_EQ(derived_token(token, "csrf"), csrf);
  EXPECT_NE(csrf, token);
  EXPECT_NE(derived_token(token, "other"), csrf);
  EXPECT_NE(derived_token(random_token(), "csrf"), csrf);
}

TEST(Secrets, SameSecretComparesWholeTexts) {
  EXPECT_TRUE(same_secret("abc", "abc"));
  EXPECT_TRUE(same_secret("", ""));
  EXPECT_FALSE(same_secret("abc", "abd"));
  // A comparison that stopped at the end of the shorter text would accept this pair and the next.
  EXPECT_FALSE(same_secret("abc", "ab"));
  EXPECT_FALSE(same_secret("", "a"));
}

TEST(Passwords, AHashVerifiesItsPasswordOnly) {
  std::string hash = hash_password("correct horse", kFloor);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  // The hash records its own cost, with the memory in KiB: 19 MiB * 1024 = 19456.
  EXPECT_NE(hash.find("m=19456,t=2"), std::string::npos) << hash;
  EXPECT_TRUE(verify_password("correct horse", hash));
  EXPECT_FALSE(verify_password("correct horsE", hash));
  EXPECT_FALSE(verify_password("", hash));
  // Salted: the same password twice gives two hashes.
  EXPECT_NE(hash_password("correct horse", kFloor), hash);
  // An empty or cut-off hash must give false even for the right password, not an exception.
  EXPECT_FALSE(verify_password("correct horse", ""));
  EXPECT_FALSE(verify_password("correct horse", hash.substr(0, hash.size() - 4)));
}

TEST(Passwords, AHashOfAnotherCostIsMadeAgain) {
  std::string hash = hash_password("correct horse", kFloor);
  EXPECT_FALSE(needs_rehash(hash, kFloor));
  // A difference in either passes or memory alone is enough to ask for a new hash.
  EXPECT_TRUE(needs_rehash(hash, PasswordCost{kFloorMemoryMib, 3}));
  EXPECT_TRUE(needs_rehash(hash, PasswordCost{20, kFloorPasses}));
  EXPECT_FALSE(verify_password("anything at all", decoy_hash(kFloor)));
}

TEST(Passwords, ShortLongAndNulPasswordsAreRefused) {
  EXPECT_NE(password_problem(""), "");
  // An empty result means no problem: seven characters are too few, eight are enough.
  EXPECT_NE(password_problem("seven77"), "");
  EXPECT_EQ(password_problem("eight888"), "");
  EXPECT_EQ(password_problem(std::string(kLongestPassword, 'x')), "");
  EXPECT_NE(password_problem(std::string(kLongestPassword + 1, 'x')), "");
  // The explicit length keeps the nul and the text after it; without it the string would end at
  // "with". At eight characters it is long enough, so only the nul can be the reason for refusal.
  EXPECT_NE(password_problem(std::string("with\0nul", 8)), "");
}

TEST(Passwords, TheCostNeverFallsBelowTheFloor) {
  struct Case {
    const char* memory;
    const char* passes;
    bool good;
  } cases[] = {{"19", "2", true}, {"64", "3", true},   {"18", "2", false},  {"19", "1", false},
               {"x", "2", false}, {"-19", "2", false}, {"19 ", "2", false}, {"4097", "2", false}};
  for (const Case& c : cases) {
    // The final 1 makes setenv replace the value left by the previous row.
    setenv("ONTOLOGIE_PASSWORD_MEMORY_MIB", c.memory, 1);
    setenv("ONTOLOGIE_PASSWORD_PASSES", c.passes, 1);
    if (c.good) {
      EXPECT_NO_THROW(password_cost_from_environment()) << c.memory << " " << c.passes;
    } else {
      EXPECT_THROW(password_cost_from_environment(), std::invalid_argument)
          << c.memory << " " << c.passes;
    }
  }
  // The environment belongs to the whole process: removing both variables lets the defaults be
  // tested and keeps the last row's values from later tests.
  unsetenv("ONTOLOGIE_PASSWORD_MEMORY_MIB");
  unsetenv("ONTOLOGIE_PASSWORD_PASSES");
  PasswordCost standard = password_cost_from_environment();
  EXPECT_GE(standard.memory_mib, kFloorMemoryMib);
  EXPECT_GE(standard.passes, kFloorPasses);
}

TEST(Users, NamesAndRoles) {
  for (const char* good : {"alice", "A.b_c@d+e-f", "x"}) EXPECT_EQ(user_name_problem(good), "");
  // The last name ends in an accented letter, two bytes in UTF-8, so letters outside ASCII are
  // refused.
  for (const char* bad : {"", "two words", "tab\t", "quote'", "<b>", "caf\xc3\xa9"}) {
    EXPECT_NE(user_name_problem(bad), "") << bad;
  }
  EXPECT_EQ(user_name_problem(std::string(kLongestUserName, 'a')), "");
  EXPECT_NE(user_name_problem(std::string(kLongestUserName + 1, 'a')), "");
  for (Role role : {Role::reader, Role::editor, Role::admin}) {
    // Turning a role into its name and back must give the same role.
    EXPECT_EQ(role_named(role_name(role)), role);
  }
  EXPECT_FALSE(role_named("root"));
  // The editor marks the boundary between the two rights: it may edit but not manage, while a
  // reader may not even edit.
  EXPECT_FALSE(may_edit(Role::reader));
  EXPECT_TRUE(may_edit(Role::editor));
  EXPECT_FALSE(may_manage(Role::editor));
  EXPECT_TRUE(may_manage(Role::admin));
}

}  // namespace
}  // namespace accounts
