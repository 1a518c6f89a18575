/*
 * Turns an HTTP request into a Visitor and decides whether that visitor may write. identify takes
 * its evidence from the bearer token, the session cookie and the proxy's headers, and asks the
 * accounts database only when one of them names someone. The check functions then work on that
 * Visitor, throwing Forbidden or SignInNeeded on refusal and returning silently otherwise, so they
 * must run after identify and before the change. The visitor being served is kept per thread.
 */
#include "web/access.h"

#include <algorithm>
#include <cctype>

#include "accounts/api_tokens.h"
#include "accounts/secrets.h"
#include "accounts/sessions.h"
#include "web/site.h"

namespace web {

namespace {

// One per thread, so requests answered in parallel don't see each other's visitor. It keeps its
// value until the next set_current_visitor on the same thread.
thread_local Visitor visitor_of_thread;

std::string lowercase(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // Some non-blank exists here, so the last one is found too: " a b " gives first 1, last 3 and a
  // length of 3.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The token of "Authorization: Bearer TOKEN", or "".
std::string bearer_token(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  const std::string scheme = "bearer ";
  // A header shorter than the scheme yields a shorter prefix and fails the comparison, so the
  // substr below never starts past the end.
  if (lowercase(header.substr(0, scheme.size())) != scheme) return "";
  return trimmed(header.substr(scheme.size()));
}

// The last address of X-Forwarded-For: the one the trusted proxy added.
std::string forwarded_for(const httplib::Request& request) {
  std::string header = request.get_header_value("X-Forwarded-For");
  std::size_t comma = header.rfind(',');
  return trimmed(comma == std::string::npos ? header : header.substr(comma + 1));
}

}  // namespace

// Derived from the session token rather than stored, so check_form can recompute it for
// comparison.
std::string Visitor::csrf() const {
  return session.empty() ? "" : accounts::derived_token(session, "csrf");
}

const Visitor& current_visitor() { return visitor_of_thread; }
void set_current_visitor(Visitor visitor) { visitor_of_thread = std::move(visitor); }

std::string cookie_value(const httplib::Request& request, const std::string& name) {
  std::size_t count = request.get_header_value_count("Cookie");
  for (std::size_t i = 0; i < count; ++i) {
    std::string header = request.get_header_value("Cookie", i);
    // An end at header.size() moves start one past it, which ends the loop. In "a=1; s=x=y" the
    // name s gives "x=y", since only the first equals sign splits; the first pair with the name
    // wins.
    for (std::size_t start = 0; start <= header.size();) {
      std::size_t end = header.find(';', start);
      if (end == std::string::npos) end = header.size();
      std::string pair = trimmed(header.substr(start, end - start));
      std::size_t equals = pair.find('=');
      if (equals != std::string::npos && pair.substr(0, equals) == name) {
        return pair.substr(equals + 1);
      }
      start = end + 1;
    }
  }
  return "";
}

// trusted_ is filled from options_, not from the moved-from parameter, so options_ must stay
// declared before it in the class.
Access::Access(AccessOptions options, Site& site)
    : options_(std::move(options)),
      trusted_(options_.trusted_proxies.begin(), options_.trusted_proxies.end()),
      site_(site) {}

// Compares the address as text, so a proxy must be listed in exactly the form that remote_addr
// has.
bool Access::from_trusted_proxy(const httplib::Request& request) const {
  return trusted_.count(request.remote_addr) > 0;
}

Visitor Access::identify(const httplib::Request& request, std::string* set_cookie) {
  Visitor visitor;
  visitor.address = request.remote_addr;
  bool proxied = from_trusted_proxy(request);
  if (proxied) {
    visitor.secure = lowercase(request.get_header_value("X-Forwarded-Proto")) == "https";
    std::string client = forwarded_for(request);
    if (!client.empty()) visitor.address = client;
  }
  std::string token = bearer_token(request);
  std::string session = cookie_value(request, kSessionCookie);
  std::string proxied_name = proxied && !options_.user_header.empty()
                                 ? request.get_header_value(options_.user_header)
                                 : "";
  if (token.empty() && session.empty() && proxied_name.empty()) return visitor;

  site_.writer().with([&](ontologie::Database& db, const ontologie::Layout&) {
    // A bearer token decides alone: when it names no user, the visitor stays signed out, and
    // neither cookie nor proxy header is tried.
    if (!token.empty()) {
      visitor.user = accounts::token_user(db, token);
      visitor.by_token = visitor.user.has_value();
      return;
    }
    std::optional<accounts::User> by_session =
        session.empty() ? std::nullopt : accounts::session_user(db, session);
    if (!proxied_name.empty()) {
      visitor.by_proxy = true;
      // The session counts only while it is the same person's.
      bool same = by_session && by_session->name == proxied_name;
      if (same) visitor.session = session;
      // proxy_user may build a cookie from visitor.secure, which therefore has to be set before
      // this point.
      visitor.user = same ? by_session : proxy_user(db, proxied_name, visitor, set_cookie);
      return;
    }
    if (by_session) {
      visitor.user = by_session;
      visitor.session = session;
    }
  });
  return visitor;
}

std::optional<accounts::User> Access::proxy_user(ontologie::Database& db, const std::string& name,
                                                 Visitor& visitor, std::string* set_cookie) {
  std::optional<accounts::StoredUser> stored = accounts::find_user(db, name);
  if (!stored) {
    // Named by the proxy but unknown here: signed in, and may read.
    if (!accounts::user_name_problem(name).empty()) return std::nullopt;
    // No account means no row to tie a session to, hence the identifier 0 and no session;
    // check_form refuses such a visitor.
    return accounts::User{0, name, accounts::Role::reader, false};
  }
  // Only editors need a session, for their forms' CSRF token. Without set_cookie the browser could
  // never receive it, so none is started.
  if (accounts::may_edit(stored->user.role) && set_cookie != nullptr) {
    visitor.session = accounts::start_session(db, stored->user.id);
    *set_cookie = session_cookie(visitor.session, visitor);
  }
  return stored->user;
}

std::string Access::own_origin(const httplib::Request& request, const Visitor& visitor) const {
  return std::string(visitor.secure ? "https" : "http") + "://" +
         lowercase(request.get_header_value("Host"));
}

void Access::check_origin(const httplib::Request& request, const Visitor& visitor) const {
  if (!request.has_header("Origin")) {
    // Browsers send Origin with every POST, PATCH and DELETE; only a
    // program with its own token may leave it out.
    if (visitor.by_token) return;
    throw Forbidden("the request names no origin; changes come from this site's own pages");
  }
  if (lowercase(request.get_header_value("Origin")) != own_origin(request, visitor)) {
    throw Forbidden("the request comes from another site; nothing was changed");
  }
}

void Access::check_form(const httplib::Request& request, const Visitor& visitor,
                        const std::string& form_csrf, bool manage) const {
  check_origin(request, visitor);
  // Token visitors have no session either, so they are refused here and write through check_api
  // instead.
  if (visitor.session.empty()) throw Forbidden("sign in to change the ontology");
  if (form_csrf.empty() || !accounts::same_secret(form_csrf, visitor.csrf())) {
    throw Forbidden(
        "the form does not belong to this session (it may be from an earlier one); "
        "nothing was changed: reload the page and try again");
  }
  if (manage ? !visitor.may_manage() : !visitor.may_edit()) {
    throw Forbidden(manage ? "only an admin manages accounts"
                           : "your account may read but not change the ontology");
  }
}

void Access::check_api(const httplib::Request& request, const Visitor& visitor) const {
  // A session cookie doesn't count here, even an editor's.
  if (!visitor.by_token) {
    throw SignInNeeded(
        "an API token is needed: Authorization: Bearer TOKEN (ontologie user token)");
  }
  check_origin(request, visitor);
  if (!visitor.may_edit()) throw Forbidden("this token's account may read but not edit");
}

std::string Access::session_cookie(const std::string& token, const Visitor& visitor) const {
  std::string cookie =
      std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax";
  // An empty token gives Max-Age=0, which makes the browser drop the cookie; the name and path
  // must match those it was set with.
  cookie +=
      token.empty()
          ? "; Max-Age=0"
          : "; Max-Age=" + std::to_string(std::chrono::seconds(accounts::kSessionLifetime).count());
  if (visitor.secure) cookie += "; Secure";
  return cookie;
}

}  // namespace web
