// The people who may sign in, with their roles, in a table beside the
// ontology. Failures are ontologie::Error: not_found for a name that has
// no account, conflict for one that has, bad_input for a name or role
// that cannot be one.
#ifndef ONTOLOGIE_ACCOUNTS_USERS_H_
#define ONTOLOGIE_ACCOUNTS_USERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ontologie/database.h"

namespace accounts {

// A reader may read where reading needs a sign-in; an editor also
// changes the ontology; an admin also manages the accounts.
enum class Role { reader, editor, admin };

// "reader", "editor", "admin".
const char* role_name(Role role);
std::optional<Role> role_named(std::string_view name);
inline bool may_edit(Role role) { return role != Role::reader; }
inline bool may_manage(Role role) { return role == Role::admin; }

// Why name cannot be a user's name, or "" when it can: 1 to 64 of the
// letters, digits and . _ @ + - of ASCII, as sign-in forms and proxies'
// headers carry them without quoting.
std::string user_name_problem(std::string_view name);
const std::size_t kLongestUserName = 64;

struct User {
  long long id = 0;
  std::string name;
  Role role = Role::reader;
  bool has_password = false;  // without one, only a proxy's header signs the user in
};

// A user with the stored hash ("" for none), for checking a password.
struct StoredUser {
  User user;
  std::string password_hash;
};

// Adds an account; password_hash "" makes one that only a proxy signs in.
User add_user(ontologie::Database& db, const std::string& name, Role role,
              const std::string& password_hash);

// The account of name, or none.
std::optional<StoredUser> find_user(ontologie::Database& db, const std::string& name);

// Every account, by name.
std::vector<User> list_users(ontologie::Database& db);

// Replaces the password's hash and ends the user's sessions, so that a
// changed password locks out whoever held the old one.
void set_password(ontologie::Database& db, const std::string& name,
                  const std::string& password_hash);

// Keeps the sessions: the hash was remade from the same password.
void replace_hash(ontologie::Database& db, long long user_id, const std::string& password_hash);

void set_role(ontologie::Database& db, const std::string& name, Role role);

// Removes the account with its sessions and API tokens.
void remove_user(ontologie::Database& db, const std::string& name);

}  // namespace accounts

#endif  // ONTOLOGIE_ACCOUNTS_USERS_H_
