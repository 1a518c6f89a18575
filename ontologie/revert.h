// Undoing the past as new entries of the record, never by rewriting it:
// one entry undone, or the whole ontology returned to how it was right
// after an entry. Each is itself an entry (kind revert or restore), which
// can be reverted in its turn.
#ifndef ONTOLOGIE_ONTOLOGIE_REVERT_H_
#define ONTOLOGIE_ONTOLOGIE_REVERT_H_

#include <string>

#include "ontologie/database.h"
#include "ontologie/history.h"
#include "ontologie/layout.h"

namespace ontologie {

struct RevertResult {
  long long entry = 0;  // the new entry
  ChangeCounts counts;  // what it changed
};

// Undoes entry id: a term it added goes, a term it removed comes back with
// its identifier and the relations it took, a rename is undone, a relation
// it added goes and one it removed comes back. The tables must still be as
// the entry left them where it touched them: otherwise, and where undoing
// would close a cycle of relations, it is refused with Error conflict,
// whose details say each thing in the way ("dog was added again by entry
// 14", "cat is broader than dog would close the cycle dog → cat → dog"),
// and nothing is written. An entry that starts or stops the record is
// refused with bad_input, one that is not in the record with not_found.
// person names who undoes it (empty: nobody beyond the account).
RevertResult revert_entry(Database& db, const Layout& layout, long long id,
                          const std::string& person);

// Makes the tables exactly what they were right after entry id, terms with
// their identifiers, by the fewest steps, as one entry; entries after id
// stay in the record, and this one can be reverted too. Error not_found
// when the record does not reach back that far, conflict when it was off
// at that point.
RevertResult restore_to(Database& db, const Layout& layout, long long id,
                        const std::string& person);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_REVERT_H_
