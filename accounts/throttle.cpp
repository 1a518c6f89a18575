/*
 * Keeps failure counts under two scopes, one for the address and one for the account, and leaves
 * the arithmetic of blocking to the SQL statements. sign_in_wait_ms reads both scopes at once,
 * count_failed_sign_in raises each by its own rule, and forget_failed_sign_ins clears the
 * account's alone, so the address keeps its count after a successful sign-in.
 */
#include "accounts/throttle.h"

#include <vector>

#include "accounts/statements.h"
#include "accounts/users.h"

namespace accounts {

namespace {

const std::size_t kLongestAddress = 64;

std::string account_scope(const std::string& account) { return "account " + account; }
std::string address_scope(const std::string& address) {
  // With its prefix of 8 characters the scope is at most 72 long, within the column's 120.
  // Addresses alike in their first 64 characters share one count.
  return "address " + address.substr(0, kLongestAddress);
}
// A name that no user could have gets no row, so arbitrary input does not add account scopes to
// the table.
bool countable(const std::string& account) { return user_name_problem(account).empty(); }

}  // namespace

long long sign_in_wait_ms(ontologie::Database& db, const std::string& account,
                          const std::string& address) {
  // The address is always in the list, which keeps the statement's IN list from being empty.
  std::vector<std::string> scopes = {db.quote(address_scope(address))};
  if (countable(account)) scopes.push_back(db.quote(account_scope(account)));
  return db.number(sql::blocked_milliseconds(scopes));
}

void count_failed_sign_in(ontologie::Database& db, const std::string& account,
                          const std::string& address, const ThrottleRules& rules) {
  db.execute(sql::count_failure(db.quote(address_scope(address)), rules.free_per_address,
                                rules.longest_block_s, rules.forget_after_s));
  if (countable(account)) {
    db.execute(sql::count_failure(db.quote(account_scope(account)), rules.free_per_account,
                                  rules.longest_block_s, rules.forget_after_s));
  }
}

void forget_failed_sign_ins(ontologie::Database& db, const std::string& account) {
  if (countable(account)) db.execute(sql::clear_failures(db.quote(account_scope(account))));
}

}  // namespace accounts
