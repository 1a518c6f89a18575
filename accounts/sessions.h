// Sign-in sessions: a random token that the browser keeps in a cookie,
// of which the table keeps only the digest, with the time it ends. A
// token that the service did not make matches no row, so a visitor can
// never pick a session's token for someone else to sign in under.
#ifndef ONTOLOGIE_ACCOUNTS_SESSIONS_H_
#define ONTOLOGIE_ACCOUNTS_SESSIONS_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/users.h"
#include "ontologie/database.h"

namespace accounts {

// How long a session lasts after its sign-in.
const std::chrono::hours kSessionLifetime(12);

// A new session of the user; returns its token, which nothing stores.
// Sessions that have ended are removed on the way.
std::string start_session(ontologie::Database& db, long long user_id,
                          std::chrono::seconds lifetime = kSessionLifetime);

// The user whose session token is, while it lasts and the user exists;
// none for anything else.
std::optional<User> session_user(ontologie::Database& db, std::string_view token);

// Ends the session of token, if there is one.
void end_session(ontologie::Database& db, std::string_view token);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_SESSIONS_H_
