// What differs between two ontologies, by their texts (files know no
// identifiers): terms and relations added and removed. The stored one is
// compared with a file by `diff FILE`, two files by `diff FILE1 FILE2`, and
// import --sync writes exactly the difference.
#ifndef ONTOLOGIE_ONTOLOGIE_DIFF_H_
#define ONTOLOGIE_ONTOLOGIE_DIFF_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/exchange/model.h"
#include "ontologie/exchange/progress.h"
#include "ontologie/history.h"
#include "ontologie/import_writer.h"
#include "ontologie/layout.h"

namespace ontologie {

using TextPair = std::pair<std::string, std::string>;  // general, specific

struct TextOntology {
  std::set<std::string> terms;
  std::set<TextPair> relations;
};

// A file's ontology.
TextOntology text_ontology(const exchange::Document& doc);
// The stored one. A relation to an identifier without a term names it
// "#ID", as check does; a text stored twice counts once.
TextOntology stored_text_ontology(Database& db, const Layout& layout);

// What makes `from` into `to`, each list sorted bytewise.
struct OntologyDiff {
  std::vector<std::string> terms_removed, terms_added;
  std::vector<TextPair> relations_removed, relations_added;
  bool empty() const {
    return terms_removed.empty() && terms_added.empty() && relations_removed.empty() &&
           relations_added.empty();
  }
};
OntologyDiff diff_ontologies(const TextOntology& from, const TextOntology& to);

// Makes the stored ontology equal to doc (which must be storable in the
// layout, as check_storable has seen to) by writing only the difference,
// as one entry of the record that note describes (kind sync, the file):
// relations removed, terms removed (with their relations), terms added
// with the next identifiers, relations added. With dry_run nothing is
// written. On InnoDB one serializable transaction; on MyISAM under the
// write locks of a change. Returns the difference it wrote, with its counts.
struct SyncResult {
  OntologyDiff diff;
  ImportPlan plan;
};
SyncResult sync_document(Database& db, const Layout& layout, const exchange::Document& doc,
                         bool dry_run, const ChangeNote& note);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_DIFF_H_
