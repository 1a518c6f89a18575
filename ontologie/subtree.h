// The part of the ontology under one term, in the exchange formats: the
// term, everything below it, and the relations among them.
#ifndef ONTOLOGIE_ONTOLOGIE_SUBTREE_H_
#define ONTOLOGIE_ONTOLOGIE_SUBTREE_H_

#include <ostream>
#include <string>

#include "ontologie/concept_stream.h"
#include "ontologie/database.h"
#include "ontologie/exchange/formats.h"
#include "ontologie/layout.h"

namespace ontologie {

// Writes term and its descendants to out in format, each concept with its
// generalisations among them, in bytewise order, as export_ontology
// (queries.h) writes the whole; terms named under base_uri. Raises Error
// not_found for a term that is not stored, bad_input for a bad base URI,
// and output_failed when out fails (destination names it).
StreamCounts export_subtree(Database& db, const Layout& layout, const std::string& term,
                            exchange::Format format, const std::string& base_uri, std::ostream& out,
                            const std::string& destination);

// A text that changes whenever the stored terms or relations change (in
// all but freak cases), for caching what is computed from all of them.
std::string data_version(Database& db, const Layout& layout);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_SUBTREE_H_
