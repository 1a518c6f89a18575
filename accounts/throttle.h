// Failed sign-ins slow the next ones down, per account (against guessing
// one person's password) and per address (against trying many accounts
// from one place): past a few free failures, each further one blocks that
// account or address for twice as long as the one before, up to a
// quarter of an hour; a quarter of an hour without one forgets them.
#ifndef ONTOLOGIE_ACCOUNTS_THROTTLE_H_
#define ONTOLOGIE_ACCOUNTS_THROTTLE_H_

#include <string>

#include "ontologie/database.h"

namespace accounts {

struct ThrottleRules {
  int free_per_account = 5;
  int free_per_address = 20;
  long long longest_block_s = 900;
  long long forget_after_s = 900;
};

// Milliseconds until account and address may try again; 0 when both may
// now. An account name that cannot be one counts for its address alone.
long long sign_in_wait_ms(ontologie::Database& db, const std::string& account,
                          const std::string& address);

// Counts a failed sign-in against both.
void count_failed_sign_in(ontologie::Database& db, const std::string& account,
                          const std::string& address, const ThrottleRules& rules = {});

// Forgets the account's failures, after it signed in.
void forget_failed_sign_ins(ontologie::Database& db, const std::string& account);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_THROTTLE_H_
