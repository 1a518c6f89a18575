/*
 * Gathers adjacent rows of one ordered query into terms: generalisations collect in broader until
 * the specific term changes, and flush then hands both to the sink and counts them.
 */
#include "ontologie/concept_stream.h"

#include <string>
#include <vector>

#include "ontologie/statements.h"

namespace ontologie {

std::string concepts_query(const Layout& layout) { return sql::concepts(layout); }

StreamCounts stream_concepts(Database& db, const Layout& layout, exchange::ConceptSink& sink,
                             exchange::Progress& progress) {
  StreamCounts counts;
  std::string term;
  std::vector<std::string> broader;
  bool open = false;
  auto flush = [&] {
    sink.concept_of(term, broader);
    counts.relations += broader.size();
    ++counts.terms;
    progress.add();
  };
  db.each_row(concepts_query(layout), [&](const Row& row) {
    if (row.is_null(0)) {  // the specific term is not stored
      ++counts.dangling;
      return;
    }
    if (!open || row.text(0) != term) {
      if (open) flush();
      term.assign(row.text(0));
      broader.clear();
      open = true;
    }
    if (!row.is_null(1)) {
      // Comparing with the last one suffices only while equal generalisations arrive together: a,
      // a, b is sent as a, b.
      if (broader.empty() || row.text(1) != broader.back()) broader.emplace_back(row.text(1));
    } else if (!row.is_null(2)) {
      ++counts.dangling;
    }
  });
  // No later row pushes out the last term; without rows there is none to send.
  if (open) flush();
  sink.finish();
  progress.done();
  return counts;
}

}  // namespace ontologie
