/*
 * Turns the first row of an owner query into a User.
 */
#include "accounts/owners.h"

namespace accounts {

std::optional<User> owner(ontologie::Database& db, const std::string& query) {
  std::optional<User> found;
  db.each_row(query, [&found](const ontologie::Row& row) {
    // The callback cannot stop each_row, so rows after the first are passed over here.
    if (found) return;
    // A role text that role_named does not know becomes reader.
    found = User{row.number(0), std::string(row.text(1)),
                 role_named(row.text(2)).value_or(Role::reader), row.number(3) != 0};
  });
  return found;
}

}  // namespace accounts
