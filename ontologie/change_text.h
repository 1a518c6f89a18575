// Entries of the record in words, the same for every front end: the
// command line's summaries, the pages and the feed's titles.
#ifndef ONTOLOGIE_ONTOLOGIE_CHANGE_TEXT_H_
#define ONTOLOGIE_ONTOLOGIE_CHANGE_TEXT_H_

#include <string>

#include "ontologie/changes.h"

namespace ontologie {

// A row's text for a term: the text, or "#ID" where the record has none
// (a relation that named a missing term).
std::string row_term(const ChangeRow& row);
std::string row_other_term(const ChangeRow& row);

// "added term dog", "removed term dog", "renamed term dog to hound",
// "added relation: animal is broader than dog", "removed relation: ...".
std::string describe_row(const ChangeRow& row);

// "added 3 terms and 2 relations, removed 1 term, renamed 1 term", or "no change".
std::string describe_counts(const ChangeCounts& counts);

// What the entry did, in a line: its kind with its file or target, then
// its one row's words or its counts. "import of pets.csv: added 3 terms
// and 2 relations", "revert of entry 12: added term dog", "the record
// started with 10 terms and 9 relations", "added term dog".
std::string describe_entry(const ChangeEntry& entry);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_CHANGE_TEXT_H_
