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

// An identifier that stands for the n-th new term (from 1) of the steps,
// for relations to it, until the database gives it its own.
inline long long new_term(long long n) { return -n; }

// Runs the steps in their order. Terms added keep the identifiers given;
// new_term ones get the next ones. On tables with transactions runs of one
// kind are one statement each; on those without (MyISAM) every step is a
// statement of one row, since a statement that fails part way keeps its
// first rows there but rolls back their rows of the record, and each new
// term takes the identifier that the database gives, which no other
// writer can take meanwhile. Raises Error database_refused when the
// database refuses.
void apply_ops(Database& db, const Layout& layout, const std::vector<TableOp>& ops,
               bool transactional);

// The steps that make the tables hold exactly `to` when they hold `from`,
// identifiers and all: relations removed, terms removed, renamed, added,
// relations added. A rename to a text that another term holds until its
// own rename comes first goes through a text of its own (taken from
// free_text), so that no two terms ever share one on the way.
std::vector<TableOp> ops_between(const OntologyState& from, const OntologyState& to);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_TABLE_OPS_H_
