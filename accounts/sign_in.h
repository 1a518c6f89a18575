// Signing in with a name and a password: refused without checking while
// the account or the address is blocked by failures (throttle.h), checked
// against a decoy hash when the name has no password so that the answer
// takes as long either way, and on success a new session, never one the
// visitor brought along.
#ifndef ONTOLOGIE_ACCOUNTS_SIGN_IN_H_
#define ONTOLOGIE_ACCOUNTS_SIGN_IN_H_

#include <string>

#include "accounts/passwords.h"
#include "accounts/users.h"
#include "ontologie/database.h"

namespace accounts {

struct SignInAttempt {
  std::string name;
  std::string password;
  std::string address;  // where the attempt came from
};

enum class SignInOutcome { signed_in, refused, throttled };

struct SignInResult {
  SignInOutcome outcome = SignInOutcome::refused;
  User user;             // when signed in
  std::string token;     // the new session's, when signed in
  long long wait_s = 0;  // when throttled: seconds until the next try
};

// A hash made at another cost than cost is made again at cost.
SignInResult sign_in(ontologie::Database& db, const SignInAttempt& attempt,
                     const PasswordCost& cost);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_SIGN_IN_H_
