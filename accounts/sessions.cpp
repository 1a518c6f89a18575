/*
 * Starts, looks up and ends sessions, with the token's digest as the key of the row. Text without
 * a token's shape is turned away before it is hashed or sent to the database.
 */
#include "accounts/sessions.h"

#include "accounts/owners.h"
#include "accounts/secrets.h"
#include "accounts/statements.h"

namespace accounts {

std::string start_session(ontologie::Database& db, long long user_id,
                          std::chrono::seconds lifetime) {
  // This is only tidying: session_owner tests the expiry itself, so an ended session is refused
  // even while its row remains.
  db.execute(sql::delete_expired_sessions());
  std::string token = random_token();
  db.execute(sql::insert_session(db.quote(token_digest(token)), user_id, lifetime.count()));
  return token;
}

std::optional<User> session_user(ontologie::Database& db, std::string_view token) {
  if (!token_shaped(token)) return std::nullopt;
  return owner(db, sql::session_owner(db.quote(token_digest(token))));
}

void end_session(ontologie::Database& db, std::string_view token) {
  if (token_shaped(token)) db.execute(sql::delete_session(db.quote(token_digest(token))));
}

}  // namespace accounts
