// Every statement the accounts send. Texts from outside come in already
// quoted by Database::quote; identifiers and seconds are numbers. Times
// are the database's UTC clock, so that every service behind a balancer
// agrees on when a session ends.
#ifndef ONTOLOGIE_ACCOUNTS_STATEMENTS_H_
#define ONTOLOGIE_ACCOUNTS_STATEMENTS_H_

#include <string>
#include <vector>

namespace accounts::sql {

// The definitions of the four tables, in an order that their keys allow.
std::vector<std::string> create_tables();
std::string count_account_tables();

// Users: id, name, role, password_hash (NULL for none).
std::string insert_user(const std::string& quoted_name, const std::string& quoted_role,
                        const std::string& quoted_hash_or_null);
std::string user_named(const std::string& quoted_name);
std::string all_users();
std::string update_hash(long long user_id, const std::string& quoted_hash);
std::string update_role(long long user_id, const std::string& quoted_role);
std::string delete_user(long long user_id);

// Sessions by the digest of their token.
std::string insert_session(const std::string& quoted_digest, long long user_id, long long seconds);
std::string session_owner(const std::string& quoted_digest);  // the user's id, name, role, hash?
std::string delete_session(const std::string& quoted_digest);
std::string delete_sessions_of(long long user_id);
std::string delete_expired_sessions();

// API tokens: id, created.
std::string insert_token(const std::string& quoted_digest, long long user_id);
std::string token_owner(const std::string& quoted_digest);  // as session_owner
std::string tokens_of(long long user_id);
std::string delete_token(long long user_id, long long token_id);
std::string delete_tokens_of(long long user_id);
std::string last_insert_id();

// Failed sign-ins per scope: the milliseconds the scopes are still
// blocked for; a failure counted (blocking once there were more than
// free, for twice as long each time up to longest seconds, and forgotten
// after forget seconds without one); a scope's count cleared.
std::string blocked_milliseconds(const std::vector<std::string>& quoted_scopes);
std::string count_failure(const std::string& quoted_scope, int free, long long longest,
                          long long forget);
std::string clear_failures(const std::string& quoted_scope);

}  // namespace accounts::sql

#endif  // ONTOLOGIE_ACCOUNTS_STATEMENTS_H_
