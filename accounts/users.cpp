#include "accounts/users.h"

#include "accounts/statements.h"
#include "ontologie/error.h"

namespace accounts {

namespace {

using ontologie::Database;
using ontologie::Error;
using ontologie::ErrorKind;

const char* const kRoleNames[] = {"reader", "editor", "admin"};

Error no_account(const std::string& name) {
  return Error(ErrorKind::not_found, "no such user: " + name);
}

void check_name(const std::string& name) {
  std::string problem = user_name_problem(name);
  if (!problem.empty()) throw Error(ErrorKind::bad_input, problem);
}

// The id of name's account; raises not_found without one.
long long user_id(Database& db, const std::string& name) {
  std::optional<StoredUser> found = find_user(db, name);
  if (!found) throw no_account(name);
  return found->user.id;
}

Role role_of(std::string_view text) { return role_named(text).value_or(Role::reader); }

}  // namespace

const char* role_name(Role role) { return kRoleNames[static_cast<int>(role)]; }

std::optional<Role> role_named(std::string_view name) {
  for (Role role : {Role::reader, Role::editor, Role::admin}) {
    if (name == role_name(role)) return role;
  }
  return std::nullopt;
}

std::string user_name_problem(std::string_view name) {
  if (name.empty()) return "a user's name cannot be empty";
  if (name.size() > kLongestUserName) {
    return "a user's name may have at most " + std::to_string(kLongestUserName) + " characters";
  }
  for (char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && std::string_view("._@+-").find(c) == std::string_view::npos) {
      return "a user's name may hold only ASCII letters, digits and . _ @ + -";
    }
  }
  return "";
}

User add_user(Database& db, const std::string& name, Role role, const std::string& password_hash) {
  check_name(name);
  if (find_user(db, name)) throw Error(ErrorKind::conflict, "user " + name + " exists already");
  std::string hash = password_hash.empty() ? "NULL" : db.quote(password_hash);
  try {
    db.execute(sql::insert_user(db.quote(name), db.quote(role_name(role)), hash));
  } catch (const Error&) {
    // Another one added the same name meanwhile: its unique key refused ours.
    if (find_user(db, name)) throw Error(ErrorKind::conflict, "user " + name + " exists already");
    throw;
  }
  return find_user(db, name).value().user;
}

std::optional<StoredUser> find_user(Database& db, const std::string& name) {
  if (!user_name_problem(name).empty()) return std::nullopt;
  std::optional<StoredUser> found;
  db.each_row(sql::user_named(db.quote(name)), [&found](const ontologie::Row& row) {
    StoredUser user;
    user.user = {row.number(0), std::string(row.text(1)), role_of(row.text(2)), !row.is_null(3)};
    user.password_hash = std::string(row.text(3));
    found = std::move(user);
  });
  return found;
}

std::vector<User> list_users(Database& db) {
  std::vector<User> users;
  db.each_row(sql::all_users(), [&users](const ontologie::Row& row) {
    users.push_back(
        {row.number(0), std::string(row.text(1)), role_of(row.text(2)), row.number(3) != 0});
  });
  return users;
}

void set_password(Database& db, const std::string& name, const std::string& password_hash) {
  long long id = user_id(db, name);
  ontologie::Transaction transaction(db);
  db.execute(sql::update_hash(id, db.quote(password_hash)));
  db.execute(sql::delete_sessions_of(id));
  transaction.commit();
}

void replace_hash(Database& db, long long user_id, const std::string& password_hash) {
  db.execute(sql::update_hash(user_id, db.quote(password_hash)));
}

void set_role(Database& db, const std::string& name, Role role) {
  db.execute(sql::update_role(user_id(db, name), db.quote(role_name(role))));
}

void remove_user(Database& db, const std::string& name) {
  // The tables' foreign keys take the sessions and tokens with the user.
  if (db.execute(sql::delete_user(user_id(db, name))) == 0) throw no_account(name);
}

}  // namespace accounts
