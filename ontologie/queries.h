// The queries that the front ends (the command line, the web service) run,
// over either table layout. This header, with session.h (the connection
// and the layout), error.h (the failures), ontology.h (the listings
// each_term and each_relation, and term lookups), browse.h (pages,
// searches and a term's view, a screenful at a time) and exchange/formats.h
// (the file formats), is the library's contract: a query returns its
// result as values or hands it to a visitor, never prints, and reports
// every failure as an Error of a kind, never as text or an exit status.
//
// Every query takes the connection and the layout it reads (Session gives
// both). A query about a term raises Error not_found ("no such term: T")
// when no row holds exactly that text; one whose database fails raises
// database_unavailable or database_refused with the database's message.
#ifndef ONTOLOGIE_ONTOLOGIE_QUERIES_H_
#define ONTOLOGIE_ONTOLOGIE_QUERIES_H_

#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ontologie/concept_stream.h"
#include "ontologie/database.h"
#include "ontologie/exchange/formats.h"
#include "ontologie/exchange/model.h"
#include "ontologie/exchange/picture.h"
#include "ontologie/exchange/progress.h"
#include "ontologie/import_writer.h"
#include "ontologie/layout.h"
#include "ontologie/ontology.h"

namespace ontologie {

// The texts of the terms one step from term in direction (its direct
// generalisations or specialisations), each once, sorted bytewise.
std::vector<std::string> neighbours(Database& db, const Layout& layout, const std::string& term,
                                    Direction direction);

// Every term reached from term in direction, level by level: visit gets
// each term once, with its distance (1 for the first level), the levels in
// order and each level sorted bytewise. The database keeps the terms seen;
// only one level's texts are held here at a time.
void each_reached(Database& db, const Layout& layout, const std::string& term, Direction direction,
                  const std::function<void(int distance, std::string_view text)>& visit);

// Every path from term up to a top term (or to where going on would repeat
// a term of the path), as its texts from term upwards, in bytewise order of
// the paths. A term without generalisations is a path of its own. Paths can
// be many more than terms, so they are handed over one at a time, each with
// where it stops: loops_to is empty at a top term, and where a cycle closes
// (every generalisation of the last term is on the path already) it names
// the bytewise first of those generalisations, which may be the empty term.
using PathVisitor = std::function<void(const std::vector<std::string_view>& path,
                                       std::optional<std::string_view> loops_to)>;
void each_path_up(Database& db, const Layout& layout, const std::string& term,
                  const PathVisitor& visit);

// The lowest common generalisations of two terms (a term counts as its own
// generalisation): those with no other common one below them, the terms of
// one cycle together; sorted bytewise.
std::vector<std::string> lowest_common(Database& db, const Layout& layout, const std::string& first,
                                       const std::string& second);

// The findings of a check of the whole ontology, one line each, in this
// order: "cycle: a > b > a" (at most kCycleLimit, then "cycle: more than N,
// not listed"), "self-relation: T", "missing term: G<TAB>S" (an identifier
// shown as #ID where no term is stored), "duplicate: T<TAB>COUNT"; each
// kind sorted; then what record_findings (history.h) says of the record of
// changes, "history: ..."; and last what search_index_finding says. Empty
// when the ontology is sound and its tables have their search index.
std::vector<std::string> check_findings(Database& db, const Layout& layout);

struct Figures {
  long long terms = 0;
  std::size_t relations = 0;     // between stored terms, self-relations included
  long long top_terms = 0;       // terms without a generalisation
  long long leaves = 0;          // terms without a specialisation
  std::size_t longest_path = 0;  // relations on the longest path up, a cycle counting as one term
  std::size_t cycles = 0;        // elementary cycles, at most kCycleLimit
  bool more_cycles = false;      // whether cycles stopped at kCycleLimit
};
Figures figures(Database& db, const Layout& layout);

// The whole ontology written to out in format, terms named under base_uri
// (exchange/iri.h). Raises Error bad_input when base_uri is not an
// absolute IRI that can stand between < and > (check_base says so, naming
// the option or parameter that gave it, before anything is opened), and
// output_failed ("DESTINATION: the export could not be written") when out
// fails; destination names out in that message.
void check_base(const std::string& iri, const std::string& name = "--base-uri");
StreamCounts export_ontology(Database& db, const Layout& layout, exchange::Format format,
                             const std::string& base_uri, std::ostream& out,
                             const std::string& destination, exchange::Progress& progress);

// What an import reads: the file, open at its start, its name in messages,
// its format, whether the user chose the format (else a syntax error
// suggests another when the first byte does), and whether it can be read
// again (standard input cannot).
struct ImportSource {
  std::FILE* in;
  std::string name;
  exchange::Format format;
  bool format_given = false;
  bool rereadable = true;
};

// The document of an import. Raises Error bad_input when the format cannot
// be imported (check_importable says so before the file is opened), when
// the file is empty or unreadable, and "NAME:LINE: message" for its first
// mistake. A rereadable RDF file is read without lines, which is faster.
void check_importable(exchange::Format format);
exchange::Document read_import(const ImportSource& source);

// Checks every item of doc (read by read_import) against what the layout's
// own program could have stored. When some cannot be: without skip_invalid,
// Error bad_input carries one detail "NAME:LINE: problem" for each; with
// it, they are removed from doc (with the relations that name a term
// removed) and returned as such lines, each ending in " (skipped)". An RDF
// document read without lines is read again for them when something is to
// be said: a problem, or one of its warnings. import_document
// (import_writer.h) then stores a document that passed.
std::vector<std::string> check_storable(exchange::Document& doc, const ImportSource& source,
                                        const Layout& layout, bool skip_invalid);

// The stored terms nearest to text, for a term that is not stored (see
// Error::missing_term), at most limit, nearest first: those that differ
// from it only in letter case, then those within a few edits (a letter
// added, removed, changed, or two neighbours swapped; about one edit per
// three letters of text), letter case counting only to break ties. Empty
// when nothing stored is that near. Reads every stored term of a fitting
// length once.
const std::size_t kNearestTerms = 3;

// The stored terms that are text but for the letter case of A to Z, each
// once, sorted bytewise; empty when there is none. Reads every stored term.
std::vector<std::string> terms_ignoring_case(Database& db, const Layout& layout,
                                             std::string_view text);

std::vector<std::string> nearest_terms(Database& db, const Layout& layout, std::string_view text,
                                       std::size_t limit = kNearestTerms);

// The most terms a picture holds unless told otherwise: more are no longer
// readable, and take Graphviz minutes to lay out.
const std::size_t kPictureTerms = 500;
// Beyond the limit, terms are counted on up to this many times it, so that
// a message can say how far over a neighbourhood is without walking all of
// a vast one.
const std::size_t kCountBeyondLimit = 10;

struct Neighbourhood {
  exchange::Picture picture;  // filled when terms <= max_terms (exchange::picture_dot draws it)
  std::size_t terms = 0;      // the terms in it, term itself included
  bool counted_all = true;    // false: there are more than terms
};

// term's neighbourhood: its generalisations up to up steps above and its
// specialisations down to down steps below, and the relations among them.
// With a fan_out, at most that many of each term's neighbours on the way
// out are taken (the first in natural order), and the picture's cuts say
// where and how many were left out. When it holds more than max_terms
// terms, only their count is given.
Neighbourhood neighbourhood(Database& db, const Layout& layout, const std::string& term,
                            unsigned up, unsigned down, std::size_t max_terms = kPictureTerms,
                            std::size_t fan_out = 0);

// Those of termy and relacje that exist in the database, in that order.
std::vector<std::string> existing_tables(Database& db);

// Creates the layout's two tables, empty: the server's as its schema file
// makes them, keys included; the tool's as its newont makes them. Raises
// Error database_refused when the database refuses.
void create_tables(Database& db, const Layout& layout);

// Those of the layout's MyISAM (or Aria) tables that the database's
// CHECK TABLE finds crashed or corrupt, reading the whole of each; the
// database then marks them as crashed. InnoDB tables recover by themselves
// and are not checked. check_findings raises Error database_refused, with
// the REPAIR TABLE statement, when there is any; so does every query that
// meets a table the database marks as crashed.
std::vector<std::string> crashed_tables(Database& db, const Layout& layout);

// The search that ignores letter case is served by a key on the terms in
// lower case: an invisible column of termy (Layout::folded_term) that the
// database computes from Term as each row is written, under Term's own
// character set and collation, with a key on it and the identifier. Neither
// program sees it: SELECT * leaves an invisible column out, and their
// INSERTs name their columns. ontcomm newont makes its tables without it.
struct SearchIndexState {
  bool present = false;  // the column and its key, as make_search_index makes them
  bool stale = false;    // a column of that name that is not that
  std::string problem;   // what is missing or wrong, when not present
};
SearchIndexState search_index_state(Database& db, const Layout& layout);
// Adds the column and its key; makes them afresh when they are stale;
// leaves them as they are when present.
void make_search_index(Database& db, const Layout& layout);
void drop_search_index(Database& db, const Layout& layout);
// The finding of check about it, or empty when it is present:
// "search index: missing; ontologie index adds it".
std::string search_index_finding(Database& db, const Layout& layout);

// What index changes. On the tool's layout: add makes the secondary keys
// on Term and on the specific term and the search's (make_search_index),
// where missing; drop removes them; innodb changes both tables to InnoDB,
// with a unique key on Term, and adds the keys. On the server's, whose
// schema has the keys of its lookups, add and drop the search's only.
enum class IndexChange { add, drop, innodb };
// Raises Error bad_input for innodb on the server's layout, and conflict,
// listing some, when texts stored twice stand in the way of the unique key.
void change_indexes(Database& db, const Layout& layout, IndexChange change);

}  // namespace ontologie

#endif  // ONTOLOGIE_ONTOLOGIE_QUERIES_H_
