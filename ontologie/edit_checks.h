// The checks that edits.cpp makes before it writes: which rows hold a
// text, and the path a new relation would close.
#ifndef ONTOLOGIE_ONTOLOGIE_EDIT_CHECKS_H_
#define ONTOLOGIE_ONTOLOGIE_EDIT_CHECKS_H_

#include <optional>
#include <string>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/edits.h"
#include "ontologie/layout.h"
#include "ontologie/ontology.h"

namespace ontologie {

// The rule of the layout's program for a term's text, as a sentence's end:
// "letters and digits only, 1 to 78 of them".
std::string term_rule(const Layout& layout);

// Raises UnstorableTerm unless the layout's program could store text.
void check_storable(const Layout& layout, const std::string& text);

// The identifier of the one row holding text, or none. Raises Error
// conflict when several rows hold it: which of them an edit means is for
// `check` and a person to decide.
std::optional<TermId> stored_id(Database& db, const Layout& layout, const std::string& text);

// The same, raising Error::no_such_term when no row holds it.
TermId one_id(Database& db, const Layout& layout, const std::string& text);

// Raises TermChanged when expected names a term whose version is no
// longer the one expected.
void check_expected(Database& db, const Layout& layout, const std::optional<Expected>& expected);

// The shortest path of generalisations from the term `from` up to the
// term `to`, both included, as their texts; empty when there is none. With
// one_walk the database walks the whole way in one statement, which tables
// under LOCK TABLES cannot take (it names a table twice); else a statement
// per step.
std::vector<std::string> path_up(Database& db, const Layout& layout, TermId from, TermId to,
                                 bool one_walk);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_EDIT_CHECKS_H_
