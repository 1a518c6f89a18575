// The user a session or token belongs to, read from the rows that
// sessions.cpp and api_tokens.cpp select alike.
#ifndef ONTOLOGIE_ACCOUNTS_OWNERS_H_
#define ONTOLOGIE_ACCOUNTS_OWNERS_H_

#include <optional>
#include <string>

#include "accounts/users.h"
#include "ontologie/database.h"

namespace accounts {

// The user of the first row of query (id, name, role, has a password), or
// none.
std::optional<User> owner(ontologie::Database& db, const std::string& query);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_OWNERS_H_
