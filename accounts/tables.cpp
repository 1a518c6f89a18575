/*
 * Creates the account tables in the order that sql::create_tables gives, and checks by count that
 * they exist.
 */
#include "accounts/tables.h"

#include "accounts/statements.h"

namespace accounts {

void create_account_tables(ontologie::Database& db) {
  for (const std::string& statement : sql::create_tables()) db.execute(statement);
}

bool account_tables_exist(ontologie::Database& db) {
  // Must equal the number of names listed in count_account_tables.
  return db.number(sql::count_account_tables()) == 4;
}

}  // namespace accounts
