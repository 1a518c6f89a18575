/*
 * Takes one attempt through the block check, the lookup and the password check, then either counts
 * a failure or opens a session. A result returned early keeps its default outcome, refused, unless
 * it was throttled.
 */
#include "accounts/sign_in.h"

#include "accounts/sessions.h"
#include "accounts/throttle.h"

namespace accounts {

SignInResult sign_in(ontologie::Database& db, const SignInAttempt& attempt,
                     const PasswordCost& cost) {
  SignInResult result;
  long long wait_ms = sign_in_wait_ms(db, attempt.name, attempt.address);
  if (wait_ms > 0) {
    result.outcome = SignInOutcome::throttled;
    // Rounds up, so that 1 ms gives 1 s and 1500 ms give 2 s, never 0 while a block lasts.
    result.wait_s = (wait_ms + 999) / 1000;
    return result;
  }
  std::optional<StoredUser> found = find_user(db, attempt.name);
  bool usable = found && !found->password_hash.empty();
  const std::string& hash = usable ? found->password_hash : decoy_hash(cost);
  // verify_password must stand first: with !usable in front, the short circuit would skip the
  // hashing for unknown names and answer them faster.
  if (!verify_password(attempt.password, hash) || !usable) {
    count_failed_sign_in(db, attempt.name, attempt.address);
    return result;
  }
  forget_failed_sign_ins(db, attempt.name);
  if (needs_rehash(hash, cost))
    replace_hash(db, found->user.id, hash_password(attempt.password, cost));
  result.outcome = SignInOutcome::signed_in;
  result.user = found->user;
  result.token = start_session(db, found->user.id);
  return result;
}

}  // namespace accounts
