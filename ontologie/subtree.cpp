/*
 * Gathers the terms under one term into a map sorted by text and streams it through a format
 * writer; separately, joins a query's values into one version text.
 */
#include "ontologie/subtree.h"

#include <algorithm>
#include <map>

#include "ontologie/error.h"
#include "ontologie/queries.h"
#include "ontologie/statements.h"
#include "ontologie/traversal.h"

namespace ontologie {

StreamCounts export_subtree(Database& db, const Layout& layout, const std::string& term,
                            exchange::Format format, const std::string& base_uri, std::ostream& out,
                            const std::string& destination) {
  check_base(base_uri);
  Reach below = traverse(db, layout, Direction::DOWN, term_ids(db, layout, term));
  // Each text once, with the generalisations of all its rows, as the whole
  // export gives a text stored twice.
  std::map<std::string, std::vector<std::string>> broader;
  StreamCounts counts;
  // Gives each reached text an entry, so the start term is written even with no generalisation
  // among them.
  for (const auto& [id, text] : below.text) broader[text];
  for (const auto& [general, specifics] : below.next) {
    for (TermId specific : specifics) {
      broader[below.text.at(specific)].push_back(below.text.at(general));
      // Counted before duplicates go: two rows of one text under the same general term add 2 here
      // but leave one generalisation to write.
      ++counts.relations;
    }
  }
  auto writer = exchange::make_writer(format, base_uri, out);
  for (auto& [text, generals] : broader) {
    std::sort(generals.begin(), generals.end());
    generals.erase(std::unique(generals.begin(), generals.end()), generals.end());
    writer->concept_of(text, generals);
    ++counts.terms;
  }
  writer->finish();
  // Buffered output may fail only when flushed, so the test of out comes after.
  out.flush();
  if (!out) {
    throw Error::in_file(destination, 0, "the export could not be written",
                         ErrorKind::output_failed);
  }
  return counts;
}

std::string data_version(Database& db, const Layout& layout) {
  std::string version;
  db.each_row(sql::data_version(layout), [&version](const Row& row) {
    // The slash keeps values apart: 1 and 23 give "1/23/", 12 and 3 give "12/3/".
    for (unsigned i = 0; i < row.size(); ++i) version += std::string(row.text(i)) + "/";
  });
  return version;
}

}  // namespace ontologie
