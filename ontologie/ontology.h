// Reading the ontology from the tables of either layout: whole listings as
// streams, and lookups by text and by identifier that use the tables' keys.
#ifndef ONTOLOGIE_ONTOLOGIE_ONTOLOGY_H_
#define ONTOLOGIE_ONTOLOGIE_ONTOLOGY_H_

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/error.h"
#include "ontologie/layout.h"
#include "ontologie/statements.h"

namespace ontologie {

using TermId = long long;

// A stored relation: general is more general than specific.
struct Relation {
  TermId general;
  TermId specific;
};

// Every stored term, sorted bytewise, handed over one at a time. A text
// stored more than once comes once for each row.
void each_term(Database& db, const Layout& layout,
               const std::function<void(std::string_view term)>& visit);

// Every relation between two stored terms, as texts, sorted bytewise by the
// general term and then by the specific one.
void each_relation(
    Database& db, const Layout& layout,
    const std::function<void(std::string_view general, std::string_view specific)>& visit);

// Runs query, which compares the term column with a text of the caller's,
// handing its rows to visit. Returns false, having visited none, when the
// database refused the text as none of the column's character set (bytes
// that are not UTF-8, against a UTF-8 column): no stored term equals it.
bool each_row_of_text(Database& db, const std::string& query,
                      const std::function<void(const Row&)>& visit);

// The database's number for a column that the table lacks.
inline constexpr unsigned kUnknownColumn = 1054;  // ER_BAD_FIELD_ERROR

// Runs query(folded) with the search index's column of lower case, which
// its key serves, or, on tables without the column, with the expression
// that the column holds, which the database computes from every row.
template <typename Query>
auto with_folded(Database& db, const Layout& layout, Query query) {
  try {
    return query(sql::folded_term(layout, true));
  } catch (const Error&) {
    if (db.failure_code() != kUnknownColumn) throw;
    return query(sql::folded_term(layout, false));
  }
}

// text with A to Z in lower case, every other byte as it is: the letter
// case that the session's texts, which are bytes, can be folded in.
std::string folded_ascii(std::string_view text);

// The identifiers of the rows that hold exactly text (byte for byte).
// Raises Error::no_such_term when there is none.
std::vector<TermId> term_ids(Database& db, const Layout& layout, const std::string& text);

// The texts of those of ids that are stored; the others are left out.
std::unordered_map<TermId, std::string> term_texts(Database& db, const Layout& layout,
                                                   const std::vector<TermId>& ids);

// Which way a traversal goes: up to the generalisations, down to the
// specialisations.
enum class Direction { UP, DOWN };

// The relations that lead from each of ids one step in the direction, as
// pairs (from, to); to may name a term that is not stored.
std::vector<std::pair<TermId, TermId>> steps(Database& db, const Layout& layout,
                                             Direction direction, const std::vector<TermId>& ids);

// One step from a term to a stored term, with the text of the one reached.
struct Step {
  TermId from;
  TermId to;
  std::string text;
};

// The same steps as steps(), but only to stored terms, each with the text
// of the term it reaches: one query per batch instead of two.
std::vector<Step> steps_to_terms(Database& db, const Layout& layout, Direction direction,
                                 const std::vector<TermId>& ids);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_ONTOLOGY_H_
