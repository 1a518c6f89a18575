// The whole ontology out of the tables, as one ordered query streamed row by
// row: each term in bytewise order with its direct generalisations.
#ifndef ONTOLOGIE_ONTOLOGIE_CONCEPT_STREAM_H_
#define ONTOLOGIE_ONTOLOGIE_CONCEPT_STREAM_H_

#include "ontologie/database.h"
#include "ontologie/exchange/model.h"
#include "ontologie/exchange/progress.h"
#include "ontologie/layout.h"

namespace ontologie {

struct StreamCounts {
  unsigned long long terms = 0;
  unsigned long long relations = 0;
  // Relations that name a term which is not stored: they have no text on
  // that side, so no format can carry them (`check` lists them).
  unsigned long long dangling = 0;
};

// Sends every term to sink, and finishes it. A text stored more than once
// goes out once, with the generalisations of all its rows.
StreamCounts stream_concepts(Database& db, const Layout& layout, exchange::ConceptSink& sink,
                             exchange::Progress& progress);

// The statement stream_concepts runs, for benchmarks that compare it with
// the database's own client.
std::string concepts_query(const Layout& layout);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_CONCEPT_STREAM_H_
