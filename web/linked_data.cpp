/*
 * Answers requests for data in place of a page, and finds terms by name whatever their letter
 * case. page_wanted picks the representation, a format parameter outranking the Accept header:
 * true leaves the page to the caller, false means that response already holds the data or a 406.
 * alternates builds the links whose format parameter page_wanted reads back.
 */
#include "web/linked_data.h"

#include <sstream>

#include "ontologie/error.h"
#include "ontologie/queries.h"
#include "web/negotiation.h"
#include "web/page_values.h"
#include "web/replies.h"
#include "web/request_params.h"
#include "web/templates.h"

namespace web {

bool page_wanted(Site& site, const httplib::Request& request, httplib::Response& response,
                 const Describe& describe) {
  // Set ahead of the choice so that the 406 carries it too.
  response.set_header("Vary", "Accept");
  std::optional<Representation> chosen;
  if (request.has_param("format")) {
    chosen = representation_named(text_param(request, "format"));
    if (!chosen) throw BadRequest("format: one of html, turtle, ntriples, jsonld");
  } else {
    chosen = negotiate(request.get_header_value("Accept"));
  }
  if (!chosen) {
    response.status = 406;
    response.set_content(
        "none of the offered types fits the Accept header: " + offered_types() + "\n",
        "text/plain; charset=utf-8");
    return false;
  }
  if (chosen->page) return true;
  std::ostringstream out;
  std::string base = site.base_uri(request);
  site.connections().with([&](ontologie::Database& db, const ontologie::Layout& layout) {
    // The connection pool may run this function again after a failure, so a partial earlier
    // attempt is dropped first.
    out.str("");
    describe(db, layout, chosen->syntax, base, out);
  });
  response.set_content(out.str(), chosen->content_type);
  return false;
}

nlohmann::json alternates(const std::string& address) {
  nlohmann::json list = nlohmann::json::array();
  for (const Representation& offer : representations()) {
    if (offer.page) continue;
    list.push_back({{"type", offer.media_type},
                    {"href", address + "?format=" + offer.format},
                    {"label", offer.label}});
  }
  return list;
}

void label_reply(Site& site, const std::string& name, httplib::Response& response) {
  std::vector<std::string> found;
  site.connections().with([&](ontologie::Database& db, const ontologie::Layout& layout) {
    found = ontologie::terms_ignoring_case(db, layout, name);
  });
  if (found.empty()) throw ontologie::Error::no_such_term(name);
  if (found.size() == 1) {
    response.status = 302;
    // Redirects to the stored spelling, not the one asked for.
    response.set_header("Location", term_href(found[0]));
    response.set_content("", "text/plain; charset=utf-8");
    return;
  }
  // Several terms differ only in letter case: the visitor chooses.
  response.status = 300;
  nlohmann::json values = {{"name", term_link(name)}, {"terms", term_links(found)}};
  response.set_content(render_page("label", "Terms labelled " + visible(name), values),
                       "text/html; charset=utf-8");
}

}  // namespace web
