// Signing in and out: /sign-in shows the form and takes it, /sign-out
// ends the session. A sign-in always starts a new session, and ends the
// one the visitor came with.
#include "accounts/secrets.h"
#include "accounts/sessions.h"
#include "accounts/sign_in.h"
#include "accounts/tables.h"
#include "web/access.h"
#include "web/edit_routes.h"
#include "web/form.h"
#include "web/gate.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/site.h"
#include "web/templates.h"

namespace web {

namespace {

// Shows the form for a first visit and again after a failed attempt, with the status the caller
// chose. The name is filled in again; the password is not among the values, so it never goes back
// into the page.
void sign_in_form(httplib::Response& response, int status, const std::string& next,
                  const std::string& name, const std::string& message) {
  nlohmann::json values = {
      {"next", safe_return(next)}, {"name", name}, {"message", optional_text(message)}};
  response.status = status;
  response.set_content(render_page("sign_in", "Sign in", values), "text/html; charset=utf-8");
}

void show_sign_in(const httplib::Request& request, httplib::Response& response) {
  sign_in_form(response, 200, text_param(request, "next", "/"), "", "");
}

void take_sign_in(Site& site, Access& access, const httplib::Request& request,
                  httplib::Response& response) {
  const Visitor& visitor = current_visitor();
  // Comes before the form is read and the password tried, so a request refused here costs no
  // password check and changes no session.
  access.check_origin(request, visitor);
  Form form(request);
  accounts::SignInAttempt attempt{form.text("name"), form.text("password"), visitor.address};
  accounts::SignInResult result;
  site.writer().with(
      [&](ontologie::Database& db, const ontologie::Layout&) {
        result = accounts::sign_in(db, attempt, access.options().password_cost);
        if (result.outcome == accounts::SignInOutcome::signed_in) {
          // Only a successful sign-in ends the session that the cookie brought; after a wrong
          // password or a throttled attempt that session stays as it was.
          std::string brought = cookie_value(request, kSessionCookie);
          if (!brought.empty()) accounts::end_session(db, brought);
        }
      },
      false);
  // The field comes back from the browser and need not be what the form was given, so it passes
  // through safe_return again before it becomes the Location.
  std::string next = safe_return(form.text("next"));
  switch (result.outcome) {
    case accounts::SignInOutcome::signed_in:
      response.set_header("Set-Cookie", access.session_cookie(result.token, visitor));
      // A 303 makes the browser fetch next with GET, so reloading that page does not post the
      // password again.
      response.status = 303;
      response.set_header("Location", next);
      return;
    case accounts::SignInOutcome::throttled:
      // The same wait goes to programs in the header and to people in the message: a wait_s of 1
      // gives "1 second.", 30 gives "30 seconds."
      response.set_header("Retry-After", std::to_string(result.wait_s));
      sign_in_form(response, 429, next, attempt.name,
                   "Too many failed sign-ins for this account or from this address; try again "
                   "in " +
                       std::to_string(result.wait_s) +
                       (result.wait_s == 1 ? " second." : " seconds."));
      return;
    case accounts::SignInOutcome::refused:
      // One message for both cases, so the reply does not tell whether an account of that name
      // exists.
      sign_in_form(response, 401, next, attempt.name, "The name or the password is wrong.");
      return;
  }
}

// A visitor without a session skips the token check and the database but gets the same cookie and
// redirect, so signing out twice does no harm.
void sign_out(Site& site, Access& access, const httplib::Request& request,
              httplib::Response& response) {
  const Visitor& visitor = current_visitor();
  access.check_origin(request, visitor);
  if (!visitor.session.empty()) {
    // Checked before anything is changed: the throw leaves both the stored session and the cookie
    // alone, which is why the message can say that the visitor is still signed in.
    if (!accounts::same_secret(Form(request).text("csrf"), visitor.csrf())) {
      throw Forbidden("the form does not belong to this session; you are still signed in");
    }
    site.writer().with([&](ontologie::Database& db, const ontologie::Layout&) {
      accounts::end_session(db, visitor.session);
    });
  }
  response.set_header("Set-Cookie", access.session_cookie("", visitor));
  response.status = 303;
  response.set_header("Location", "/");
}

}  // namespace

// Only a hint for the log. When the database cannot be asked, the exception skips the message and
// is dropped, so a failure is not mistaken for missing accounts and does not reach the caller.
void note_missing_accounts(Site& site) {
  try {
    bool exist = false;
    site.writer().with([&exist](ontologie::Database& db, const ontologie::Layout&) {
      exist = accounts::account_tables_exist(db);
    });
    if (!exist) {
      log_line(
          "ontologie serve: no accounts in this database yet; ontologie user add NAME "
          "--role editor makes the first");
    }
  } catch (const std::exception&) {
  }
}

void add_access_routes(Routes& routes, Site& site, Access& access) {
  const AccessOptions& options = access.options();
  // Reading behind a login needs the sign-in and account routes even without editing; with neither
  // option, no route is added here.
  if (options.edit || options.login_to_read) {
    add_sign_in_routes(routes, site, access);
    add_account_routes(routes, site, access);
  }
  if (!options.edit) return;
  // Sets a plain bool that page handlers read without a lock, so this has to run before requests
  // are served.
  site.enable_editing();
  add_edit_page_routes(routes, site, access);
  add_edit_api_routes(routes, site, access);
}

// The handlers keep references to site and access, so both must outlive routes. Signing out is
// added for POST alone, so following a link to it does not end a session.
void add_sign_in_routes(Routes& routes, Site& site, Access& access) {
  using Request = const httplib::Request&;
  routes.get("/sign-in",
             edit_page_route(site, [](Request request, httplib::Response& response,
                                      const PathParams&) { show_sign_in(request, response); }));
  routes.add("POST", "/sign-in",
             edit_page_route(site, [&site, &access](Request request, httplib::Response& response,
                                                    const PathParams&) {
               take_sign_in(site, access, request, response);
             }));
  routes.add("POST", "/sign-out",
             edit_page_route(site, [&site, &access](Request request, httplib::Response& response,
                                                    const PathParams&) {
               sign_out(site, access, request, response);
             }));
}

}  // namespace web
