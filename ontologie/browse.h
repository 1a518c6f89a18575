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

// Whether a search compares letters ignoring their case (the default) or
// byte for byte.
enum class LetterCase { IGNORE, EXACT };
// The one that the word names ("ignore", "exact"), or none.
std::optional<LetterCase> letter_case_named(const std::string& word);

// Lists say how many they hold exactly up to this many; beyond, only that
// they hold more, which costs no more than counting this far.
const std::size_t kCountBound = 10000;
struct Count {
  long long value = 0;
  bool exact = true;  // false: more than value (which is kCountBound)
};

struct SearchQuery {
  SearchMode mode = SearchMode::PREFIX;
  LetterCase letter_case = LetterCase::IGNORE;
  std::string pattern;
  std::optional<TermEntry> after;  // the page starts after this match
  std::size_t limit = 100;         // at most kMaxBrowseRows
};

struct SearchPage {
  std::vector<TermEntry> terms;
  bool more = false;  // there are matches after the last of terms
  Count count;        // of all the matches, not only those after `after`
};

// A page of the terms that match. Ignoring case, the text and the pattern
// compare in lower case under the term column's collation (a regular
// expression as by (?i)), and the matches come in lower-case order, ties
// by identifier; byte for byte, as search_terms. A prefix ignoring case is
// served by the search index (search_index_state), and still answered
// without it, by reading every term. Raises Error bad_input for a bad
// regular expression.
SearchPage search_page(Database& db, const Layout& layout, const SearchQuery& query);

// Where a page of the alphabetical index starts. Its terms come in the
// order of a search ignoring case: after a known row, at the first term not
// below a text (in lower case), or, with other_initials, only the terms that
// begin with neither an ASCII letter nor a digit.
struct IndexStart {
  std::optional<TermEntry> after;
  std::optional<std::string> from;
  bool other_initials = false;
};
std::vector<TermEntry> index_page(Database& db, const Layout& layout, const IndexStart& start,
                                  std::size_t limit);

// How many terms begin with neither an ASCII letter nor a digit, the list
// of IndexStart::other_initials.
Count other_initial_count(Database& db, const Layout& layout);

// The initials that stored terms have, in lower case: those of "a" to "z"
// that occur, then "0" when some term begins with a digit and "other" when
// some begins with anything else (the empty term included).
std::vector<std::string> index_initials(Database& db, const Layout& layout);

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

// A stored term (every row of the text, as one) with a page of its
// direct generalisations and of its specialisations, each in lower-case
// order (ties by identifier); the counts say how many there are in all.
struct TermView {
  std::string text;
  std::vector<TermId> ids;
  std::vector<Neighbour> broader;
  std::vector<Neighbour> narrower;
  long long broader_count = 0;
  long long narrower_count = 0;
  bool broader_more = false;  // more broader terms follow the last listed
  bool narrower_more = false;
};

// Where the pages of a term's neighbours start: after a known neighbour on
// each side, and how many each holds (at most kMaxBrowseRows).
struct NeighbourPages {
  std::optional<TermEntry> broader_after;
  std::optional<TermEntry> narrower_after;
  std::size_t limit = kMaxBrowseRows;
};

// The view of the stored term text, in one statement. Raises Error
// not_found when no row holds exactly text.
TermView term_view(Database& db, const Layout& layout, const std::string& text,
                   const NeighbourPages& pages = {});

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_BROWSE_H_
