// A difference of ontologies as diff and import --sync --dry-run print it:
// "-term<TAB>T", "+term<TAB>T", "-relation<TAB>G<TAB>S", "+relation<TAB>G<TAB>S"
// lines (removed before added, terms before relations, each sorted), or JSON
// {"terms":{"removed":[...],"added":[...]},"relations":{"removed":
// [{"general":G,"specific":S}],"added":[...]}}.
#ifndef ONTOLOGIE_CLI_DIFF_OUTPUT_H_
#define ONTOLOGIE_CLI_DIFF_OUTPUT_H_

#include <ostream>

#include "ontologie/diff.h"

namespace ontologie::cli {

void print_diff(std::ostream& out, const OntologyDiff& diff, bool json);

}  // namespace ontologie::cli

#endif  // ONTOLOGIE_CLI_DIFF_OUTPUT_H_
