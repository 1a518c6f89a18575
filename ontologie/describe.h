// What the web service gives an RDF client that asks for a term's address
// or the scheme's: the statements of the export about them, in Turtle,
// N-Triples or JSON-LD, written by the export's own writer.
#ifndef ONTOLOGIE_ONTOLOGIE_DESCRIBE_H_
#define ONTOLOGIE_ONTOLOGIE_DESCRIBE_H_

#include <ostream>
#include <string>

#include "ontologie/database.h"
#include "ontologie/exchange/skos_writer.h"
#include "ontologie/layout.h"

namespace ontologie {

// Every statement of the whole export (made with the same base_uri) that
// names term: its type, label, scheme and broader terms (or its being a
// top concept), and the skos:broader statement of each narrower term.
// Raises Error not_found for a term that is not stored.
void describe_term(Database& db, const Layout& layout, const std::string& term,
                   exchange::RdfSyntax syntax, const std::string& base_uri, std::ostream& out);

// The scheme's own statements of the export: its type and each top
// concept. Reads every term, as the export does.
void describe_scheme(Database& db, const Layout& layout, exchange::RdfSyntax syntax,
                     const std::string& base_uri, std::ostream& out);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_DESCRIBE_H_
