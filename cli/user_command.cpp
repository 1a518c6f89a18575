// user: the accounts of the web service's editors, admins and readers,
// and their API tokens. Passwords come from the terminal or standard
// input (password_input.h), tokens are printed once.
#include <memory>

#include "accounts/api_tokens.h"
#include "accounts/passwords.h"
#include "accounts/tables.h"
#include "accounts/users.h"
#include "cli/commands.h"
#include "cli/password_input.h"
#include "cli/report.h"

namespace ontologie::cli {

namespace {

using accounts::Role;

// One object serves all the verbs, since a run has just one of them. The default role counts for
// add alone, because the role verb requires its option.
struct UserArguments {
  std::string name;
  std::string role = "reader";
  bool no_password = false;
  bool list_tokens = false;
  long long revoke = 0;
  bool revoke_all = false;
};

// For verbs that work on an existing account. Only add creates the tables, so the message points
// there.
void require_tables(Database& db) {
  if (!accounts::account_tables_exist(db)) {
    throw Error(ErrorKind::not_found, "database " + db.name() +
                                          " has no accounts yet; ontologie user add makes the "
                                          "first");
  }
}

// value() throws when the name is unknown; the check on --role and the default "reader" keep such
// names out.
Role role_argument(const std::string& text) {
  return accounts::role_named(text).value();  // CLI11 checked it
}

// The cost is read first, so that a bad setting in the environment is reported before anyone types
// a password. The password itself is only a temporary here; callers get its hash.
std::string new_hash(const std::string& name) {
  accounts::PasswordCost cost;
  try {
    cost = accounts::password_cost_from_environment();
  } catch (const std::invalid_argument& error) {
    throw Error(ErrorKind::bad_input, error.what());
  }
  return accounts::hash_password(read_new_password(name), cost);
}

// The order spares needless steps: a bad name is refused before the tables are created, and a name
// already taken before a password is asked for.
int add(Context& ctx, const UserArguments& a) {
  std::string problem = accounts::user_name_problem(a.name);
  if (!problem.empty()) throw Error(ErrorKind::bad_input, "user add: " + problem);
  Database& db = ctx.db();
  accounts::create_account_tables(db);
  if (accounts::find_user(db, a.name)) {
    throw Error(ErrorKind::conflict, "user add: user " + a.name + " exists already");
  }
  // An empty hash is passed for an account without a password, and standard input is then not
  // read.
  std::string hash = a.no_password ? "" : new_hash(a.name);
  accounts::User user = accounts::add_user(db, a.name, role_argument(a.role), hash);
  ctx.out() << "added " << user.name << " as " << accounts::role_name(user.role) << '\n';
  return EXIT_OK;
}

int password(Context& ctx, const UserArguments& a) {
  Database& db = ctx.db();
  require_tables(db);
  // Looking the user up first reports a mistyped name before the new password is asked for.
  if (!accounts::find_user(db, a.name))
    throw Error(ErrorKind::not_found, "no such user: " + a.name);
  // new_hash finishes before set_password is entered, so a refused password leaves the stored one
  // in place.
  accounts::set_password(db, a.name, new_hash(a.name));
  ctx.out() << "changed the password of " << a.name << "; their sessions have ended\n";
  return EXIT_OK;
}

// Unlike password, this makes no lookup of its own: there is no prompt to spare, and an unknown
// name is left to set_role.
int role(Context& ctx, const UserArguments& a) {
  Database& db = ctx.db();
  require_tables(db);
  accounts::set_role(db, a.name, role_argument(a.role));
  ctx.out() << a.name << " is now " << a.role << '\n';
  return EXIT_OK;
}

// Without the tables there are no accounts, so the list is empty and the run succeeds, where
// password, role, remove and token raise not_found.
int list(Context& ctx) {
  Database& db = ctx.db();
  if (!accounts::account_tables_exist(db)) return EXIT_OK;
  for (const accounts::User& user : accounts::list_users(db)) {
    ctx.out() << user.name << '\t' << accounts::role_name(user.role) << '\t'
              << (user.has_password ? "password" : "no password") << '\n';
  }
  return EXIT_OK;
}

int remove(Context& ctx, const UserArguments& a) {
  Database& db = ctx.db();
  require_tables(db);
  accounts::remove_user(db, a.name);
  ctx.out() << "removed " << a.name << " with their sessions and tokens\n";
  return EXIT_OK;
}

// Does one thing per run, the first that applies in this order: list, revoke all, revoke one. With
// none of these options it issues a new token.
int token(Context& ctx, const UserArguments& a) {
  Database& db = ctx.db();
  require_tables(db);
  if (a.list_tokens) {
    for (const accounts::TokenEntry& entry : accounts::list_tokens(db, a.name)) {
      ctx.out() << entry.id << '\t' << entry.created << '\n';
    }
  } else if (a.revoke_all) {
    ctx.out() << "revoked " << accounts::revoke_tokens(db, a.name) << " tokens of " << a.name
              << '\n';
  } else if (a.revoke != 0) {
    accounts::revoke_token(db, a.name, a.revoke);
    ctx.out() << "revoked token " << a.revoke << " of " << a.name << '\n';
  } else {
    accounts::IssuedToken issued = accounts::issue_token(db, a.name);
    // The token alone on standard output, so that it pipes into a file.
    ctx.out() << issued.token << '\n';
    // The ID and the reminder go to standard error, so they reach the user even when the token is
    // piped into a file.
    report("token " + std::to_string(issued.id) + " of " + a.name +
           "; it is shown this once, keep it now");
  }
  return EXIT_OK;
}

// NAME is bound to a by reference, so a has to live until parsing is done.
CLI::App* with_name(CLI::App& user, const char* verb, const char* summary, UserArguments& a) {
  CLI::App* command = user.add_subcommand(verb, summary);
  command->add_option("NAME", a.name, "the user's name")->required();
  return command;
}

void add_role_option(CLI::App* command, UserArguments& a) {
  command->add_option("--role", a.role, "reader, editor or admin")
      ->check(CLI::IsMember({"reader", "editor", "admin"}))
      ->capture_default_str();
}

}  // namespace

// Declares the verbs now and leaves the choice between them to the returned action, which runs
// after parsing. All of them write into the one object that a points to.
CommandAction add_user(CLI::App& command) {
  auto a = std::make_shared<UserArguments>();
  command.require_subcommand(1);
  CLI::App* adding = with_name(command, "add", "add an account; its password is read", *a);
  add_role_option(adding, *a);
  adding->add_flag("--no-password", a->no_password,
                   "no password: only a trusted proxy's header signs the user in");
  with_name(command, "password", "set a new password, read from the terminal or standard input",
            *a);
  CLI::App* roles = with_name(command, "role", "change an account's role", *a);
  add_role_option(roles, *a);
  // Without this, leaving out --role would quietly set the account to the default, reader.
  roles->get_option("--role")->required();
  command.add_subcommand("list", "every account: NAME<TAB>ROLE<TAB>password or no password");
  with_name(command, "remove", "remove an account with its sessions and tokens", *a);
  CLI::App* tokens =
      with_name(command, "token", "make an API token (printed once), or list or revoke them", *a);
  tokens->add_flag("--list", a->list_tokens, "list the tokens as ID<TAB>CREATED");
  tokens->add_option("--revoke", a->revoke, "revoke the token of this ID")->type_name("ID");
  tokens->add_flag("--revoke-all", a->revoke_all, "revoke every token of the user");
  // Holding a keeps the parsed values alive. command is captured by reference, so it has to
  // outlive the action.
  return [a, &command](Context& ctx) {
    // require_subcommand(1) makes the parser insist on exactly one verb, so front() has an element
    // to return.
    const std::string verb = command.get_subcommands().front()->get_name();
    if (verb == "add") return add(ctx, *a);
    if (verb == "password") return password(ctx, *a);
    if (verb == "role") return role(ctx, *a);
    if (verb == "list") return list(ctx);
    if (verb == "remove") return remove(ctx, *a);
    // token is the one verb left once the others have been ruled out.
    return token(ctx, *a);
  };
}

}  // namespace ontologie::cli
