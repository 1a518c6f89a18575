// The tables of the accounts, beside the ontology's in the same database:
// users, their sign-in sessions and API tokens (both kept as digests), and
// the counts of failed sign-ins that slow guessing down.
#ifndef ONTOLOGIE_ACCOUNTS_TABLES_H_
#define ONTOLOGIE_ACCOUNTS_TABLES_H_

#include "ontologie/database.h"

namespace accounts {

inline constexpr char kUsers[] = "ontologie_users";
inline constexpr char kSessions[] = "ontologie_sessions";
inline constexpr char kApiTokens[] = "ontologie_api_tokens";
inline constexpr char kSignInFailures[] = "ontologie_signin_failures";

// Creates whichever of the tables is missing (InnoDB, whatever the
// ontology's engine: removing a user takes the sessions and tokens with
// it in one transaction).
void create_account_tables(ontologie::Database& db);

// Whether all of them exist.
bool account_tables_exist(ontologie::Database& db);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_TABLES_H_
