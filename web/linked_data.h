// The addresses of the vocabulary as linked data: a term's address (and
// the scheme's) gives a browser its page and an RDF client the export's
// statements about it, by the Accept header; /label/NAME finds a term by
// its label.
#ifndef ONTOLOGIE_WEB_LINKED_DATA_H_
#define ONTOLOGIE_WEB_LINKED_DATA_H_

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "ontologie/database.h"
#include "ontologie/exchange/skos_writer.h"
#include "ontologie/layout.h"
#include "web/site.h"

namespace web {

// Writes the description of an address in syntax, its terms named under
// base_uri.
using Describe = std::function<void(ontologie::Database&, const ontologie::Layout&,
                                    ontologie::exchange::RdfSyntax syntax,
                                    const std::string& base_uri, std::ostream& out)>;

// Answers a request for an address that has a page and a description, by
// ?format= or else the Accept header, with Vary: Accept. Returns true when
// the page is wanted, which the caller then renders; otherwise the reply
// is made: the description, or 406 naming what is offered.
bool page_wanted(Site& site, const httplib::Request& request, httplib::Response& response,
                 const Describe& describe);

// The page's <link rel="alternate">s: each description of address (a path
// of this service), each {"type", "href", "label"}.
nlohmann::json alternates(const std::string& address);

// The reply to /label/{name}: 302 to the one term whose label is name but
// for the letter case of A to Z, or 300 with a page listing several.
// Raises Error not_found when none is.
void label_reply(Site& site, const std::string& name, httplib::Response& response);

}  // namespace web

#endif  // ONTOLOGIE_WEB_LINKED_DATA_H_
