// The accounts page, for admins: every account with its role, forms to
// change a role, set a password or remove an account, and one to add an
// account. An admin cannot remove or demote themselves here, so that an
// admin is always left; the command line can.
//
//   GET  /accounts                        the page
//   POST /accounts                        add (name, role, password)
//   POST /accounts/NAME/role, /password, /remove
#include "accounts/passwords.h"
#include "accounts/users.h"
#include "web/edit_routes.h"
#include "web/form.h"
#include "web/page_values.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"

namespace web {

namespace {

using accounts::Role;
using ontologie::Database;
using ontologie::Layout;

// Builds the choices for a role list, one entry per role, with "selected" true on exactly the one
// equal to chosen: for Role::editor the three flags are false, true, false.
nlohmann::json role_options(Role chosen) {
  nlohmann::json list = nlohmann::json::array();
  for (Role role : {Role::reader, Role::editor, Role::admin}) {
    list.push_back({{"value", accounts::role_name(role)}, {"selected", role == chosen}});
  }
  return list;
}

// Throws BadRequest when the field names no role, so callers hold a valid role before they open
// the database.
Role role_field(const Form& form) {
  std::optional<Role> role = accounts::role_named(form.text("role"));
  if (!role) throw BadRequest("role: reader, editor or admin");
  return *role;
}

// The name is percent-encoded because it has to fit the {name} segment of the route
// /accounts/{name}/{change}, from which change() reads it.
std::string account_href(const std::string& name) { return "/accounts/" + percent_encode(name); }

// One object serves the three account routes. It keeps no state between requests: the visitor is
// looked up anew each time, and both members are references, so the Site and Access must outlive
// it.
class AccountPages {
 public:
  AccountPages(Site& site, Access& access) : site_(site), access_(access) {}

  void show(const httplib::Request& request, httplib::Response& response, const PathParams&) {
    const Visitor& visitor = current_visitor();
    // Two conditions, both needed: a visitor who may manage accounts but has no session is refused
    // as well.
    if (!visitor.may_manage() || visitor.session.empty())
      throw Forbidden("only an admin manages accounts");
    std::vector<accounts::User> users;
    // Only the query runs inside with(); the rows are moved out through users, and the page is
    // built and rendered afterwards.
    site_.writer().with([&](Database& db, const Layout&) { users = accounts::list_users(db); });
    nlohmann::json list = nlohmann::json::array();
    for (const accounts::User& user : users) {
      // The size is read before the row is appended, so "index" counts 0, 1, 2 and so on. "self"
      // marks the visitor's own row, for which change() refuses a new role or removal.
      list.push_back({{"name", user.name},
                      {"role", accounts::role_name(user.role)},
                      {"roles", role_options(user.role)},
                      {"has_password", user.has_password},
                      {"self", user.name == visitor.user->name},
                      {"index", list.size()},
                      {"role_action", account_href(user.name) + "/role"},
                      {"password_action", account_href(user.name) + "/password"},
                      {"remove_action", account_href(user.name) + "/remove"}});
    }
    // The form for a new account starts with editor selected.
    nlohmann::json values = {{"users", list},
                             {"csrf", visitor.csrf()},
                             {"new_roles", role_options(Role::editor)},
                             {"notice", optional_text(notice(request))}};
    response.set_content(render_page("accounts", "Accounts", values), "text/html; charset=utf-8");
  }

  void add(const httplib::Request& request, httplib::Response& response, const PathParams&) {
    Form form = checked(request);
    std::string name = form.text("name");
    Role role = role_field(form);
    std::string password = form.text("password");
    // An empty password is allowed here and skips new_hash(), so the account is added with an
    // empty hash. Any other password must pass the checks there first.
    std::string hash = password.empty() ? "" : new_hash(password);
    site_.writer().with(
        [&](Database& db, const Layout&) { accounts::add_user(db, name, role, hash); }, false);
    done(response, "added", name);
  }

  // POST /accounts/{name}/{change}: role, password or remove.
  void change(const httplib::Request& request, httplib::Response& response,
              const PathParams& params) {
    const std::string& name = params.at("name");
    const std::string& what = params.at("change");
    // This must stay ahead of the rest: the end of the method removes the account without testing
    // the word again, so an unlisted word getting through would delete an account.
    if (what != "role" && what != "password" && what != "remove") throw BadRequest("no such page");
    Form form = checked(request);
    bool self = name == current_visitor().user->name;
    // Handled before the test for self, so admins can set their own password here although they
    // cannot change their own role.
    if (what == "password") {
      std::string hash = new_hash(form.text("password"));
      site_.writer().with(
          [&](Database& db, const Layout&) { accounts::set_password(db, name, hash); }, false);
      return done(response, "password", name);
    }
    if (self) {
      throw ontologie::Error(ontologie::ErrorKind::conflict,
                             "an admin keeps their own account and role here; another admin, or "
                             "ontologie user, can change them");
    }
    if (what == "role") {
      Role role = role_field(form);
      site_.writer().with([&](Database& db, const Layout&) { accounts::set_role(db, name, role); },
                          false);
      return done(response, "role", name);
    }
    // Only "remove" gets this far, the other two words having returned above.
    site_.writer().with([&](Database& db, const Layout&) { accounts::remove_user(db, name); },
                        false);
    done(response, "removed", name);
  }

 private:
  // The form is parsed before it is checked because the token to compare is one of its fields.
  // Both POST handlers call this before they write anything.
  Form checked(const httplib::Request& request) {
    Form form(request);
    access_.check_form(request, current_visitor(), form.text("csrf"), true);
    return form;
  }

  // password_problem() answers with an empty string for an acceptable password; otherwise its text
  // becomes the message of the error.
  std::string new_hash(const std::string& password) {
    std::string problem = accounts::password_problem(password);
    if (!problem.empty()) throw BadRequest(problem);
    return accounts::hash_password(password, access_.options().password_cost);
  }

  // Status 303 makes the browser fetch the page with GET, so reloading it does not post the form
  // again. For "role" and ann the target is /accounts?done=role&name=ann, which notice() turns
  // into a sentence.
  static void done(httplib::Response& response, const char* what, const std::string& name) {
    response.status = 303;
    response.set_header("Location",
                        std::string("/accounts?done=") + what + "&name=" + percent_encode(name));
  }

  // The words here must match those passed to done(). Any other value gives an empty text, so the
  // page shows only sentences written here.
  static std::string notice(const httplib::Request& request) {
    std::string done = text_param(request, "done");
    std::string name = visible(text_param(request, "name"));
    if (done == "added") return "Added " + name + ".";
    if (done == "password")
      return "Set a new password for " + name + "; their sessions have ended.";
    if (done == "role") return "Changed the role of " + name + ".";
    if (done == "removed") return "Removed " + name + " with their sessions and tokens.";
    return "";
  }

  Site& site_;
  Access& access_;
};

}  // namespace

void add_account_routes(Routes& routes, Site& site, Access& access) {
  // Shared because each route's handler keeps a copy of the pointer, which holds the object alive
  // after this function has returned.
  auto pages = std::make_shared<AccountPages>(site, access);
  using Handler =
      void (AccountPages::*)(const httplib::Request&, httplib::Response&, const PathParams&);
  // Turns a member function into a plain route handler, so all three pages go through
  // edit_page_route().
  auto bind = [&site, pages](Handler handler) {
    return edit_page_route(
        site, [pages, handler](const httplib::Request& request, httplib::Response& response,
                               const PathParams& params) {
          ((*pages).*handler)(request, response, params);
        });
  };
  routes.get("/accounts", bind(&AccountPages::show));
  routes.add("POST", "/accounts", bind(&AccountPages::add));
  routes.add("POST", "/accounts/{name}/{change}", bind(&AccountPages::change));
}

}  // namespace web
