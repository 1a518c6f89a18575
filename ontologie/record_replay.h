// The ontology as the record of changes says it was: its rows replayed,
// from the latest point where it started (an enable entry), in the order
// the database made them. What check compares the tables with, and what a
// return to an earlier entry restores.
#ifndef ONTOLOGIE_ONTOLOGIE_RECORD_REPLAY_H_
#define ONTOLOGIE_ONTOLOGIE_RECORD_REPLAY_H_

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/layout.h"

namespace ontologie {

// Terms by identifier, and relations as (general, specific) identifiers.
struct OntologyState {
  std::map<long long, std::string> terms;
  std::set<std::pair<long long, long long>> relations;
  // Rows of a replay that do not fit what came before them (a term
  // removed that the record never added, a relation added twice), which a
  // record that nobody changed never has: "row 12 of entry 5 removes term
  // 3, which the record does not hold". The first few.
  std::vector<std::string> misfits;
};

// The state after entry upto (0: after the last entry), replayed from the
// latest enable entry at or before it. Raises Error not_found when the
// record holds no such start, and conflict when the record was switched
// off between that start and upto (what happened then is not known).
OntologyState recorded_state(Database& db, long long upto);

// The state of the tables as they are.
OntologyState stored_state(Database& db, const Layout& layout);

// The differences between what the record says (recorded) and the tables
// (stored), as lines: "term 7 (dog) is stored but not in the record",
// "term 7 (hound) is dog in the record", "relation 1, 7 (animal is broader
// than dog) is in the record but not stored", at most limit of them, then
// "N more differences".
std::vector<std::string> state_differences(const OntologyState& recorded,
                                           const OntologyState& stored, std::size_t limit);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_RECORD_REPLAY_H_
