// Changes to the tables as a list of steps on identifiers, applied in
// order with few statements: what a revert, a return to an earlier entry
// and a sync with a file each plan, check, and then write.
#ifndef ONTOLOGIE_ONTOLOGIE_TABLE_OPS_H_
#define ONTOLOGIE_ONTOLOGIE_TABLE_OPS_H_

#include <string>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/layout.h"
#include "ontologie/record_replay.h"

namespace ontologie {

struct TableOp {
  enum Kind { add_term, remove_term, rename_term, add_relation, remove_relation };
  Kind kind;
  long long id;      // the term; a relation's general term
  std::string text;  // a term added, or a rename's new text
  long long other;   // a relation's specific term
};

// Runs the steps in their order, runs of one kind as one statement each
// (renames one by one). Terms keep the identifiers given. Raises Error
// database_refused when the database refuses.
void apply_ops(Database& db, const Layout& layout, const std::vector<TableOp>& ops);

// The steps that make the tables hold exactly `to` when they hold `from`,
// identifiers and all: relations removed, terms removed, renamed, added,
// relations added. A rename to a text that another term holds until its
// own rename comes first goes through a text of its own (taken from
// free_text), so that no two terms ever share one on the way.
std::vector<TableOp> ops_between(const OntologyState& from, const OntologyState& to);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_TABLE_OPS_H_
