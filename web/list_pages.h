// The pages that list terms a hundred at a time: the alphabetical index,
// under its bar of initials, and the search, with its count.
#ifndef ONTOLOGIE_WEB_LIST_PAGES_H_
#define ONTOLOGIE_WEB_LIST_PAGES_H_

#include <httplib.h>

#include "web/site.h"

namespace web {

// /index: from an initial, a text, after a term, or the other initials.
void index_page(Site& site, const httplib::Request& request, httplib::Response& response);

// /search: the form, and the results of what it asks, paged by key.
void search_page(Site& site, const httplib::Request& request, httplib::Response& response);

}  // namespace web

#endif  // ONTOLOGIE_WEB_LIST_PAGES_H_
