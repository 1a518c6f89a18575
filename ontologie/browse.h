// Queries for reading the ontology a screenful at a time: a page of the
// sorted terms, searches, and a term with its neighbours. Each is one
// statement, so that a caller serving many readers pays one round trip.
#ifndef ONTOLOGIE_ONTOLOGIE_BROWSE_H_
#define ONTOLOGIE_ONTOLOGIE_BROWSE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ontologie/database.h"
#include "ontologie/layout.h"
#include "ontologie/ontology.h"

namespace ontologie {

// The most rows any of these queries returns at once.
const std::size_t kMaxBrowseRows = 1000;

struct TermEntry {
  TermId id = 0;
  std::string text;
};

// Where a page of the term list starts: after a known row (keyset, which
// costs the same anywhere in the list), at the first term not below a
// text, or after skipping a count of rows.
struct PageStart {
  std::optional<TermEntry> after;
  std::optional<std::string> from;
  std::size_t offset = 0;
};

// Up to limit (at most kMaxBrowseRows) stored terms in the order of the
// term column's collation (bytewise on the server's layout), ties by
// identifier. With a prefix, only the terms that begin with it, byte for
// byte.
std::vector<TermEntry> term_page(Database& db, const Layout& layout, const PageStart& start,
                                 std::size_t limit, const std::string& prefix = "");

// How many terms are stored; with a prefix, how many begin with it.
long long term_count(Database& db, const Layout& layout, const std::string& prefix = "");

enum class SearchMode { PREFIX, SUBSTRING, REGEX };

// The mode that the word names ("prefix", "substring", "regex"), or none.
std::optional<SearchMode> search_mode_named(const std::string& word);

// The compile error of pattern as a regular expression ("missing closing
// parenthesis at offset 3"), or none when it compiles.
std::optional<std::string> pattern_error(const std::string& pattern);

// Up to limit (at most kMaxBrowseRows) terms that match pattern in the
// mode, byte for byte, sorted as term_page sorts. A regular expression is
// checked first with pattern_error: raises Error bad_input with the error,
// and bad_input too for a pattern that sets its own limits of work
// ((*LIMIT_...)). Its matching is bounded: about 20,000 steps of the
// matcher (a few tenths of a millisecond) for each term and 5 s for the
// search; a pattern that needs more for any term looked at raises Error
// bad_input saying so, never a list that may lack a match.
std::vector<TermEntry> search_terms(Database& db, const Layout& layout, SearchMode mode,
                                    const std::string& pattern, std::size_t limit);

// A neighbour of a term, with how many specialisations it has itself, so
// that a tree can show whether it opens.
struct Neighbour {
  TermId id = 0;
  std::string text;
  long long narrower = 0;
};

// Up to limit (at most kMaxBrowseRows) top terms, those without a stored
// generalisation other than themselves, sorted as term_page sorts, each
// with its count of specialisations.
std::vector<Neighbour> top_terms(Database& db, const Layout& layout, std::size_t limit);

// A stored term (every row of the text, as one) with its direct
// generalisations and specialisations, each sorted bytewise and at most
// kMaxBrowseRows long; the counts say how many there are in all.
struct TermView {
  std::string text;
  std::vector<TermId> ids;
  std::vector<Neighbour> broader;
  std::vector<Neighbour> narrower;
  long long broader_count = 0;
  long long narrower_count = 0;
};

// The view of the stored term text, in one statement. Raises Error
// not_found when no row holds exactly text.
TermView term_view(Database& db, const Layout& layout, const std::string& text);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_BROWSE_H_
