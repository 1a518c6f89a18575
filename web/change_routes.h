// The record of changes on the web: the pages /changes and /changes/{id},
// the Atom feed /changes.atom, the API /api/v1/changes, and the page that a
// removed term's address shows instead of a bare "not found".
#ifndef ONTOLOGIE_WEB_CHANGE_ROUTES_H_
#define ONTOLOGIE_WEB_CHANGE_ROUTES_H_

#include <httplib.h>

#include <string>

#include "web/routes.h"
#include "web/site.h"

namespace web {

void add_change_routes(Routes& routes, Site& site);

// For a term that is not stored: when the record says that it was removed
// (or renamed away), the page that says when and by whom, with status
// 410, and true; false when the record says nothing of it.
bool removed_term_page(Site& site, httplib::Response& response, const std::string& term);

}  // namespace web

#endif  // ONTOLOGIE_WEB_CHANGE_ROUTES_H_
