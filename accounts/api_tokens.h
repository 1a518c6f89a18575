// Tokens for the API, one person's each: shown once when made, kept only
// as digests, revoked one by one or all at once.
#ifndef ONTOLOGIE_ACCOUNTS_API_TOKENS_H_
#define ONTOLOGIE_ACCOUNTS_API_TOKENS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/users.h"
#include "ontologie/database.h"

namespace accounts {

struct IssuedToken {
  long long id = 0;
  std::string token;  // the only copy there will be
};

struct TokenEntry {
  long long id = 0;
  std::string created;  // "YYYY-MM-DD HH:MM:SS", UTC
};

// A new token of name's account (Error not_found without one).
IssuedToken issue_token(ontologie::Database& db, const std::string& name);

// The user whose token is, or none.
std::optional<User> token_user(ontologie::Database& db, std::string_view token);

// The tokens of name's account, oldest first.
std::vector<TokenEntry> list_tokens(ontologie::Database& db, const std::string& name);

// Revokes token id of name's account (Error not_found when it has none of
// that id); revoke_tokens revokes all and returns how many there were.
void revoke_token(ontologie::Database& db, const std::string& name, long long id);
unsigned long long revoke_tokens(ontologie::Database& db, const std::string& name);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_API_TOKENS_H_
