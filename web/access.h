// Who is asking, and what they may do: a visitor signed in by a session
// cookie, an API token (Authorization: Bearer) or a trusted reverse
// proxy's header, or nobody. Writes are guarded twice: every form carries
// the session's own CSRF token, and every write's Origin must be this
// service's; either failing is a 403 that changes nothing.
#ifndef ONTOLOGIE_WEB_ACCESS_H_
#define ONTOLOGIE_WEB_ACCESS_H_

#include <httplib.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/passwords.h"
#include "accounts/users.h"
#include "ontologie/database.h"

namespace web {

class Site;

struct AccessOptions {
  bool edit = false;                         // --edit: the write routes exist
  bool login_to_read = false;                // --login-to-read: reading needs a sign-in too
  std::string user_header;                   // --user-header: the proxy's header naming the user
  std::vector<std::string> trusted_proxies;  // --trusted-proxy: addresses whose headers count
  accounts::PasswordCost password_cost;
};

// The name of the session cookie.
inline constexpr char kSessionCookie[] = "ontologie_session";

struct Visitor {
  std::optional<accounts::User> user;  // signed in, by any of the three ways
  std::string session;                 // the live session's token, when there is one
  bool by_token = false;               // signed in by an API token
  bool by_proxy = false;               // named by the trusted proxy's header
  bool secure = false;                 // came over TLS, as a trusted proxy says
  std::string address;                 // the client's address
  bool edit_forms = false;             // the service edits (--edit), so forms may be shown
  std::string path;                    // the path asked for, to return to after a form

  bool signed_in() const { return user.has_value(); }
  bool may_edit() const { return user && accounts::may_edit(user->role); }
  bool may_manage() const { return user && accounts::may_manage(user->role); }
  // The token that the session's forms carry; "" without a session.
  std::string csrf() const;
  // Whether the visitor's pages offer to undo an entry of the record: an
  // editor's own, from a session, where the service edits.
  bool may_undo(const std::string& person) const {
    return edit_forms && may_edit() && !session.empty() && user->name == person;
  }
};

// A write refused before anything was done, for its origin, its form
// token or its visitor's rights; a 403 with this message.
class Forbidden : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write without any credentials: a 401.
class SignInNeeded : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Access {
 public:
  Access(AccessOptions options, Site& site);

  const AccessOptions& options() const { return options_; }

  // Who sent request. Reads the database only for a request that brings a
  // session cookie, a bearer token or the proxy's header; a proxy's user
  // with an account gets a session of its own for the CSRF token of its
  // forms (set_cookie then holds the cookie to send).
  Visitor identify(const httplib::Request& request, std::string* set_cookie);

  // Whether the request came straight from a trusted proxy.
  bool from_trusted_proxy(const httplib::Request& request) const;

  // The origin this service has for the request: "http://HOST" or, behind
  // a trusted proxy speaking TLS, "https://HOST".
  std::string own_origin(const httplib::Request& request, const Visitor& visitor) const;

  // Raises Forbidden unless the request's Origin is own_origin; a request
  // without one passes only when it is no browser's (bearer token).
  void check_origin(const httplib::Request& request, const Visitor& visitor) const;

  // A form's write: Origin checked, then the form's csrf field against the
  // session's, then the right to edit (or to manage, for admin forms).
  void check_form(const httplib::Request& request, const Visitor& visitor,
                  const std::string& form_csrf, bool manage = false) const;

  // An API write: a bearer token of an editor, and Origin checked.
  void check_api(const httplib::Request& request, const Visitor& visitor) const;

  // A Set-Cookie value for token (empty: one that ends the cookie).
  std::string session_cookie(const std::string& token, const Visitor& visitor) const;

 private:
  // The user that the proxy names, with a new session for an editor.
  std::optional<accounts::User> proxy_user(ontologie::Database& db, const std::string& name,
                                           Visitor& visitor, std::string* set_cookie);

  AccessOptions options_;
  std::set<std::string> trusted_;
  Site& site_;
};

// The visitor of the request that this thread is answering, which the
// pre-routing step identified; nobody outside of a request.
const Visitor& current_visitor();
void set_current_visitor(Visitor visitor);

// The value of cookie name in the request's Cookie headers, or "".
std::string cookie_value(const httplib::Request& request, const std::string& name);

}  // namespace web

#endif  // ONTOLOGIE_WEB_ACCESS_H_
