#include "ontologie/concept_stream.h"

#include <string>
#include <vector>

namespace ontologie {

std::string concepts_query(const Layout& layout) {
  const std::string s = std::string("s.") + layout.term, g = std::string("g.") + layout.term;
  return "SELECT " + s + ", " + g + ", r." + layout.general + " FROM " + layout.terms +
         " s LEFT JOIN " + layout.relations + " r ON r." + layout.specific + " = s." +
         layout.term_id + " LEFT JOIN " + layout.terms + " g ON g." + layout.term_id + " = r." +
         layout.general + " ORDER BY CAST(" + s + " AS BINARY), CAST(" + g + " AS BINARY)";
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
