// A term's pages: its own (its paths to the top, a page of each side of
// its neighbours, its picture, its latest changes, an editor's forms) and
// those of every term above and below it, a page at a time.
#ifndef ONTOLOGIE_WEB_TERM_PAGES_H_
#define ONTOLOGIE_WEB_TERM_PAGES_H_

#include <httplib.h>

#include "web/routes.h"
#include "web/site.h"

namespace web {

// /term/{term}: the page, or for an RDF client the term's description.
void term_page(Site& site, const httplib::Request& request, httplib::Response& response,
               const PathParams& params);

// /term/{term}/ancestors and /descendants.
void ancestors_page(Site& site, const httplib::Request& request, httplib::Response& response,
                    const PathParams& params);
void descendants_page(Site& site, const httplib::Request& request, httplib::Response& response,
                      const PathParams& params);

}  // namespace web

#endif  // ONTOLOGIE_WEB_TERM_PAGES_H_
