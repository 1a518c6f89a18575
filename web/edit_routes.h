// The routes that change things, and the pages around them: signing in
// and out (sign_in_routes.cpp), the edit forms of the pages
// (edit_page_routes.cpp), the JSON writes (edit_api_routes.cpp) and the
// accounts page (account_routes.cpp). Without --edit none of the edit
// routes exists.
#ifndef ONTOLOGIE_WEB_EDIT_ROUTES_H_
#define ONTOLOGIE_WEB_EDIT_ROUTES_H_

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ontologie/browse.h"
#include "ontologie/changes.h"
#include "ontologie/edits.h"
#include "web/access.h"
#include "web/routes.h"
#include "web/site.h"

namespace web {

// A route whose refusals become a page that says why, with the status
// that fits (edit_failures.h); a cycle shows its path, a term changed
// meanwhile shows how it is now, and the page leads back to the route's
// {term}.
RouteHandler edit_page_route(Site& site, RouteHandler handler);

// Every route of these that the access options call for; with --edit the
// site shows its edit forms.
void add_access_routes(Routes& routes, Site& site, Access& access);

// Says in the log when the database has no accounts yet, which no one
// could sign in with; a database that cannot be asked now is left to the
// requests.
void note_missing_accounts(Site& site);

void add_sign_in_routes(Routes& routes, Site& site, Access& access);
void add_edit_page_routes(Routes& routes, Site& site, Access& access);
void add_edit_api_routes(Routes& routes, Site& site, Access& access);
void add_account_routes(Routes& routes, Site& site, Access& access);

// The values of a term's page that its edit forms need, for a visitor who
// may edit: the form token, the term's version, the latest entry of the
// record that names the term (so that a refusal can show what changed
// since) and the forms' actions.
void add_edit_values(nlohmann::json& values, const ontologie::TermView& view,
                     ontologie::Database& db);

// The newest entry of the record that names term, 0 for none (or no record).
long long latest_entry_of(ontologie::Database& db, const std::string& term);

// The notice of a page shown after an edit (its ?done=), for a visitor
// who edits, as values["notice"] (false otherwise: an empty text would
// still show its box), with values["undo"], the form that undoes the
// edit's entry (its ?entry=).
void add_edit_notice(nlohmann::json& values, const httplib::Request& request);

// text, or false for none: how a template's optional text is given.
nlohmann::json optional_text(const std::string& text);

// The values of the home page's form for adding a term.
void add_home_edit_values(nlohmann::json& values);

// Undoes the current visitor's own entry of the record whose number is
// the text number, as a new entry, which it returns with at most
// row_limit of its rows. Another's entry is refused (Forbidden) for every
// role, admins too: the command line's revert undoes any. A malformed
// number is BadRequest; what revert_entry refuses is left to the caller.
ontologie::ChangeEntry undo_own_entry(Site& site, const std::string& number, std::size_t row_limit);

// The author of the current visitor's edits.
ontologie::Author current_author();

}  // namespace web

#endif  // ONTOLOGIE_WEB_EDIT_ROUTES_H_
