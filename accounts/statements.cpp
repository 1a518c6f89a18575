/*
 * Builds the SQL texts for users, sessions, API tokens and failed sign-ins; nothing is sent from
 * here. The quoted_ parameters go into the text as they are, so callers must quote them
 * beforehand. Times are set and compared inside the statements with UTC_TIMESTAMP, so the clock of
 * the calling process plays no part.
 */
#include "accounts/statements.h"

#include "accounts/tables.h"

namespace accounts::sql {

namespace {

std::string users() { return kUsers; }

// The columns of an owner of a session or a token.
std::string owner_of(const char* table, const std::string& quoted_digest) {
  // The hash itself stays out of the result: IS NOT NULL gives 0 or 1, which owner() reads as its
  // fourth column. The column order must match that function. The text ends inside the WHERE
  // clause so that session_owner can append a further condition.
  return std::string("SELECT u.id, u.name, u.role, u.password_hash IS NOT NULL FROM ") + table +
         " t JOIN " + kUsers + " u ON u.id = t.user_id WHERE t.digest = " + quoted_digest;
}

}  // namespace

std::vector<std::string> create_tables() {
  // Names and digests are ASCII and compared byte for byte.
  const std::string ascii = " CHARACTER SET ascii COLLATE ascii_bin";
  // The constraint's name is passed in because InnoDB wants foreign key names unique within a
  // database.
  auto owned_by_user = [](const char* constraint) {
    return std::string(", CONSTRAINT ") + constraint + " FOREIGN KEY (user_id) REFERENCES " +
           kUsers + " (id) ON DELETE CASCADE";
  };
  // The users table must come first, since the foreign keys of sessions and tokens refer to it. IF
  // NOT EXISTS leaves a table that is already there as it is, so a changed definition here does
  // not alter it.
  return {
      "CREATE TABLE IF NOT EXISTS " + users() +
          " (id INT NOT NULL AUTO_INCREMENT, name VARCHAR(64)" + ascii +
          " NOT NULL, role ENUM('reader','editor','admin') NOT NULL, password_hash " +
          "VARCHAR(255)" + ascii + " NULL, created DATETIME NOT NULL, PRIMARY KEY (id), " +
          "UNIQUE KEY user_name (name)) ENGINE=InnoDB",
      std::string("CREATE TABLE IF NOT EXISTS ") + kSessions + " (digest CHAR(64)" + ascii +
          " NOT NULL, user_id INT NOT NULL, created DATETIME NOT NULL, expires DATETIME NOT "
          "NULL, PRIMARY KEY (digest), KEY session_user (user_id), KEY session_expiry (expires)" +
          owned_by_user("session_of_user") + ") ENGINE=InnoDB",
      std::string("CREATE TABLE IF NOT EXISTS ") + kApiTokens +
          " (id INT NOT NULL AUTO_INCREMENT, digest CHAR(64)" + ascii +
          " NOT NULL, user_id INT NOT NULL, created DATETIME NOT NULL, PRIMARY KEY (id), UNIQUE "
          "KEY token_digest (digest), KEY token_user (user_id)" +
          owned_by_user("token_of_user") + ") ENGINE=InnoDB",
      // scope is "account NAME" or "address ADDRESS".
      std::string("CREATE TABLE IF NOT EXISTS ") + kSignInFailures + " (scope VARCHAR(120)" +
          ascii +
          " NOT NULL, failures INT NOT NULL, last_failure DATETIME(3) NOT NULL, "
          "blocked_until DATETIME(3) NOT NULL, PRIMARY KEY (scope)) ENGINE=InnoDB",
  };
}

std::string count_account_tables() {
  // DATABASE() limits the count to the connection's current schema, so tables of the same names
  // elsewhere on the server do not count.
  return std::string(
             "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
             "TABLE_NAME IN ('") +
         kUsers + "','" + kSessions + "','" + kApiTokens + "','" + kSignInFailures + "')";
}

std::string insert_user(const std::string& quoted_name, const std::string& quoted_role,
                        const std::string& quoted_hash_or_null) {
  // The hash goes in unquoted by this function, so a user without a password needs the bare word
  // NULL here, not a quoted text.
  return "INSERT INTO " + users() + " (name, role, password_hash, created) VALUES (" + quoted_name +
         ", " + quoted_role + ", " + quoted_hash_or_null + ", UTC_TIMESTAMP())";
}

std::string user_named(const std::string& quoted_name) {
  return "SELECT id, name, role, password_hash FROM " + users() + " WHERE name = " + quoted_name;
}

std::string all_users() {
  // Tells only whether there is a password, unlike user_named, which selects the hash for
  // checking.
  return "SELECT id, name, role, password_hash IS NOT NULL FROM " + users() + " ORDER BY name";
}

std::string update_hash(long long user_id, const std::string& quoted_hash) {
  return "UPDATE " + users() + " SET password_hash = " + quoted_hash +
         " WHERE id = " + std::to_string(user_id);
}

std::string update_role(long long user_id, const std::string& quoted_role) {
  return "UPDATE " + users() + " SET role = " + quoted_role +
         " WHERE id = " + std::to_string(user_id);
}

std::string delete_user(long long user_id) {
  return "DELETE FROM " + users() + " WHERE id = " + std::to_string(user_id);
}

std::string insert_session(const std::string& quoted_digest, long long user_id, long long seconds) {
  // UTC_TIMESTAMP() keeps one value throughout a statement, so expires lies exactly the given
  // seconds after created: 43200 for a lifetime of 12 hours.
  return std::string("INSERT INTO ") + kSessions + " (digest, user_id, created, expires) VALUES (" +
         quoted_digest + ", " + std::to_string(user_id) +
         ", UTC_TIMESTAMP(), UTC_TIMESTAMP() + INTERVAL " + std::to_string(seconds) + " SECOND)";
}

std::string session_owner(const std::string& quoted_digest) {
  // The strict comparison complements the <= in delete_expired_sessions: in the very second of its
  // expiry a session is already over and may be removed.
  return owner_of(kSessions, quoted_digest) + " AND t.expires > UTC_TIMESTAMP()";
}

std::string delete_session(const std::string& quoted_digest) {
  return std::string("DELETE FROM ") + kSessions + " WHERE digest = " + quoted_digest;
}

std::string delete_sessions_of(long long user_id) {
  return std::string("DELETE FROM ") + kSessions + " WHERE user_id = " + std::to_string(user_id);
}

std::string delete_expired_sessions() {
  return std::string("DELETE FROM ") + kSessions + " WHERE expires <= UTC_TIMESTAMP()";
}

std::string insert_token(const std::string& quoted_digest, long long user_id) {
  return std::string("INSERT INTO ") + kApiTokens + " (digest, user_id, created) VALUES (" +
         quoted_digest + ", " + std::to_string(user_id) + ", UTC_TIMESTAMP())";
}

std::string token_owner(const std::string& quoted_digest) {
  return owner_of(kApiTokens, quoted_digest);
}

std::string tokens_of(long long user_id) {
  // Ids come from AUTO_INCREMENT, so ordering by id puts the oldest first, even for tokens made
  // within the same second.
  return std::string("SELECT id, created FROM ") + kApiTokens +
         " WHERE user_id = " + std::to_string(user_id) + " ORDER BY id";
}

std::string delete_token(long long user_id, long long token_id) {
  return std::string("DELETE FROM ") + kApiTokens + " WHERE user_id = " + std::to_string(user_id) +
         " AND id = " + std::to_string(token_id);
}

std::string delete_tokens_of(long long user_id) {
  return std::string("DELETE FROM ") + kApiTokens + " WHERE user_id = " + std::to_string(user_id);
}

std::string last_insert_id() { return "SELECT LAST_INSERT_ID()"; }

// The longest block among the scopes wins. MAX is NULL when no scope has a row, which COALESCE
// makes 0, and GREATEST lifts a block already past from below zero to 0. With one scope blocked
// for another 1500000 microseconds and one free since 2 seconds, the result is 1500. The list must
// not be empty, as IN () is a syntax error.
std::string blocked_milliseconds(const std::vector<std::string>& quoted_scopes) {
  std::string list;
  for (const std::string& scope : quoted_scopes) list += (list.empty() ? "" : ", ") + scope;
  return "SELECT GREATEST(0, COALESCE(MAX(TIMESTAMPDIFF(MICROSECOND, UTC_TIMESTAMP(3), "
         "blocked_until)), 0) DIV 1000) FROM " +
         std::string(kSignInFailures) + " WHERE scope IN (" + list + ")";
}

// Inserts a scope's first failure unblocked, or updates its row. With free 5 and longest 900,
// failures 1 to 5 block nothing, the 6th blocks for 1 second (2 to the power 0), the 7th for 2,
// the 10th for 16 and the 15th for 512; the 16th would give 1024 and is cut to 900.
std::string count_failure(const std::string& quoted_scope, int free, long long longest,
                          long long forget) {
  // The assignments run left to right, each seeing the ones before it.
  std::string now = "UTC_TIMESTAMP(3)";
  // True when the last failure is older than forget seconds, so that counting starts again at 1.
  // It needs the old last_failure, which is why failures is assigned before last_failure.
  std::string fresh = "last_failure < " + now + " - INTERVAL " + std::to_string(forget) + " SECOND";
  // Used in the assignment of blocked_until, which comes after that of failures and therefore sees
  // the new count.
  std::string over = "failures - " + std::to_string(free);
  // The inner LEAST holds the exponent at 29 or below, so POW stays small however high the count
  // climbs; the outer one applies the longest block.
  return std::string("INSERT INTO ") + kSignInFailures +
         " (scope, failures, last_failure, blocked_until) VALUES (" + quoted_scope + ", 1, " + now +
         ", " + now + ") ON DUPLICATE KEY UPDATE failures = IF(" + fresh +
         ", 1, failures + 1), last_failure = " + now + ", blocked_until = IF(" + over + " > 0, " +
         now + " + INTERVAL LEAST(" + std::to_string(longest) + ", POW(2, LEAST(" + over +
         ", 30) - 1)) SECOND, " + now + ")";
}

std::string clear_failures(const std::string& quoted_scope) {
  // Removing the row drops the count and any block still running together.
  return std::string("DELETE FROM ") + kSignInFailures + " WHERE scope = " + quoted_scope;
}

}  // namespace accounts::sql
