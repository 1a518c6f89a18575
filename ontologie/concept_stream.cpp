#include "ontologie/concept_stream.h"

#include <string>
#include <vector>

namespace ontologie {

// Driven from the relations, whose primary key leads every lookup of a term
// by its identifier: a join from the terms would need an index on the
// specific term, which the tool's tables lack, and then scan the relations
// once per term. The terms without generalisations come from an anti-join
// against the materialised list of specific terms.
std::string concepts_query(const Layout& layout) {
  const std::string term(layout.term), id(layout.term_id);
  return "SELECT s." + term + " AS specific_text, g." + term + " AS general_text, r." +
         layout.general + " FROM " + layout.relations + " r LEFT JOIN " + layout.terms +
         " s ON s." + id + " = r." + layout.specific + " LEFT JOIN " + layout.terms + " g ON g." +
         id + " = r." + layout.general + " UNION ALL SELECT " + term + ", NULL, NULL FROM " +
         layout.terms + " WHERE " + id + " NOT IN (SELECT " + layout.specific + " FROM " +
         layout.relations +
         ") ORDER BY CAST(specific_text AS BINARY), CAST(general_text AS BINARY)";
}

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
      if (broader.empty() || row.text(1) != broader.back()) broader.emplace_back(row.text(1));
    } else if (!row.is_null(2)) {
      ++counts.dangling;
    }
  });
  if (open) flush();
  sink.finish();
  progress.done();
  return counts;
}

}  // namespace ontologie
