/*
 * Issues, looks up, lists and revokes API tokens. The functions that take a name first turn it
 * into a user id, so an unknown name raises not_found before a token row is touched. token_user
 * goes the other way, from the token's digest to its owner. The plain token leaves only in
 * issue_token's result; the insert gets the digest.
 */
#include "accounts/api_tokens.h"

#include "accounts/owners.h"
#include "accounts/secrets.h"
#include "accounts/statements.h"
#include "ontologie/error.h"

namespace accounts {

namespace {

using ontologie::Error;
using ontologie::ErrorKind;

long long account_id(ontologie::Database& db, const std::string& name) {
  std::optional<StoredUser> found = find_user(db, name);
  if (!found) throw Error(ErrorKind::not_found, "no such user: " + name);
  return found->user.id;
}

}  // namespace

IssuedToken issue_token(ontologie::Database& db, const std::string& name) {
  long long user = account_id(db, name);
  IssuedToken issued;
  issued.token = random_token();
  db.execute(sql::insert_token(db.quote(token_digest(issued.token)), user));
  // LAST_INSERT_ID() is kept per connection, so this must follow the insert on the same db with no
  // other insert between.
  issued.id = db.number(sql::last_insert_id());
  return issued;
}

std::optional<User> token_user(ontologie::Database& db, std::string_view token) {
  if (!token_shaped(token)) return std::nullopt;
  return owner(db, sql::token_owner(db.quote(token_digest(token))));
}

std::vector<TokenEntry> list_tokens(ontologie::Database& db, const std::string& name) {
  std::vector<TokenEntry> tokens;
  db.each_row(sql::tokens_of(account_id(db, name)), [&tokens](const ontologie::Row& row) {
    tokens.push_back({row.number(0), std::string(row.text(1))});
  });
  return tokens;
}

void revoke_token(ontologie::Database& db, const std::string& name, long long id) {
  // The account's id is part of the condition, so another account's token id deletes no row and
  // ends in the same not_found as a missing one.
  if (db.execute(sql::delete_token(account_id(db, name), id)) == 0) {
    throw Error(ErrorKind::not_found, "user " + name + " has no token " + std::to_string(id));
  }
}

unsigned long long revoke_tokens(ontologie::Database& db, const std::string& name) {
  return db.execute(sql::delete_tokens_of(account_id(db, name)));
}

}  // namespace accounts
