// Which representation of a term's address a request gets: its page, or
// its description in one of the RDF syntaxes, chosen by the Accept header
// (or named by ?format=, for links that cannot set a header).
#ifndef ONTOLOGIE_WEB_NEGOTIATION_H_
#define ONTOLOGIE_WEB_NEGOTIATION_H_

#include <optional>
#include <string>
#include <vector>

#include "ontologie/exchange/skos_writer.h"

namespace web {

struct Representation {
  const char* format;        // the ?format= word: "html", "turtle", "ntriples", "jsonld"
  const char* media_type;    // as Accept names it
  const char* content_type;  // of the reply
  const char* label;         // for people
  ontologie::exchange::RdfSyntax syntax;  // unless the page
  bool page;
};

// What an address offers, the page first, which wins a tie.
const std::vector<Representation>& representations();

// The offered representation that accept prefers: the highest quality
// that its most specific matching range gives (text/turtle over text/*
// over */*), ties going to the one offered first. An empty or absent
// header takes the page. None when every offer has quality 0.
std::optional<Representation> negotiate(const std::string& accept);

// The representation that a ?format= word names, or none.
std::optional<Representation> representation_named(const std::string& format);

// "text/html, text/turtle, ...", for the reply that nothing fits.
std::string offered_types();

}  // namespace web

#endif  // ONTOLOGIE_WEB_NEGOTIATION_H_
