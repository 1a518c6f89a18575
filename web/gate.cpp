/*
 * Runs before routing and decides whether a request goes on. admit identifies the visitor, builds
 * the page frame from them, publishes both for the code that follows, and returns false to let the
 * request continue. When identification fails or a needed sign-in is missing, it writes the reply,
 * passes it to finish_reply and returns true, so the caller must not route that request.
 */
#include "web/gate.h"

#include <nlohmann/json.hpp>

#include "accounts/users.h"
#include "web/replies.h"
#include "web/templates.h"
#include "web/text_display.h"

namespace web {

namespace {

bool open_without_sign_in(const std::string& path) {
  return path == "/sign-in" || path.rfind("/assets/", 0) == 0;
}

nlohmann::json frame_of(const Access& access, const Visitor& visitor,
                        const httplib::Request& request) {
  nlohmann::json frame = nlohmann::json::object();
  if (visitor.signed_in()) {
    frame["account"] = {{"name", visible(visitor.user->name)},
                        {"role", accounts::role_name(visitor.user->role)},
                        {"admin", visitor.may_manage()},
                        {"can_sign_out", !visitor.session.empty() && !visitor.by_proxy},
                        {"csrf", visitor.csrf()}};
  } else if ((access.options().edit || access.options().login_to_read) &&
             request.path != "/sign-in") {
    frame["sign_in"] = true;
    frame["sign_in_href"] = "/sign-in?next=" + percent_encode(request.target);
  }
  return frame;
}

}  // namespace

std::string safe_return(const std::string& target) {
  bool local = target.size() >= 1 && target[0] == '/' &&
               (target.size() == 1 || (target[1] != '/' && target[1] != '\\')) &&
               target.find_first_of("\r\n") == std::string::npos;
  return local ? target : "/";
}

bool admit(Access& access, const httplib::Request& request, httplib::Response& response) {
  // Cleared first, so that the early returns below, for assets and for a failed identification,
  // leave no earlier visitor's values in place.
  set_current_visitor(Visitor());
  set_frame_values(nlohmann::json::object());
  // The same for everyone: no statement to find out who asks.
  if (request.path.rfind("/assets/", 0) == 0) return false;
  std::string cookie;
  Visitor visitor;
  try {
    visitor = access.identify(request, &cookie);
  } catch (...) {
    FailureReply failure = current_failure();
    if (request.path.rfind("/api/", 0) == 0) {
      json_failure(response, failure);
    } else {
      response.status = failure.status;
      if (failure.status == 503)
        response.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
      response.set_content(failure.message + "\n", "text/plain; charset=utf-8");
    }
    finish_reply(request, response);
    return true;
  }
  if (!cookie.empty()) response.set_header("Set-Cookie", cookie);
  // A page made for one visitor (it holds their form token) is no page for
  // a shared cache.
  if (visitor.signed_in()) response.set_header("Cache-Control", "private, no-cache");
  const AccessOptions& options = access.options();
  // With any of these options on, the reply can depend on credentials, so visitors who sent none
  // get the header too.
  if (options.edit || options.login_to_read || !options.user_header.empty()) {
    response.set_header("Vary", "Cookie, Authorization");
  }
  set_frame_values(frame_of(access, visitor, request));
  // Read now because the move below leaves visitor unusable.
  bool signed_in = visitor.signed_in();
  visitor.edit_forms = options.edit;
  visitor.path = request.path;
  set_current_visitor(std::move(visitor));
  if (!access.options().login_to_read || signed_in || open_without_sign_in(request.path)) {
    return false;
  }
  if (request.path.rfind("/api/", 0) == 0) {
    response.set_header("WWW-Authenticate", "Bearer realm=\"ontologie\"");
    json_failure(response, {401, "sign in to read: Authorization: Bearer TOKEN", std::nullopt});
  } else {
    response.status = 303;
    response.set_header("Location", "/sign-in?next=" + percent_encode(request.target));
  }
  finish_reply(request, response);
  return true;
}

}  // namespace web
