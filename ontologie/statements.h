// Every statement the library sends, built from the names of a layout
// (layout.h, which takes them from schema/layouts.h). Values from outside
// come in already quoted by Database::quote; identifiers and lists of them
// are numbers. No other file of ontologie spells a statement, but
// history_statements.cpp, which holds those of the record of changes.
#ifndef ONTOLOGIE_ONTOLOGIE_STATEMENTS_H_
#define ONTOLOGIE_ONTOLOGIE_STATEMENTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ontologie/layout.h"

namespace ontologie::sql {

// "(1,2,3)": the identifiers ids[first] to ids[last - 1], as the list of
// an IN clause.
std::string id_list(const std::vector<long long>& ids, std::size_t first, std::size_t last);

// Lookups and listings (ontology.cpp). id_list is "(1,2,3)"; from and to
// are the relation columns a step leaves from and arrives at.
std::string sorted_terms(const Layout& layout);
std::string sorted_relation_texts(const Layout& layout);
std::string rows_of_text(const Layout& layout, const std::string& quoted_text);
// The rows whose text, lowered by the database (folded, as folded_term
// gives it), equals quoted_lower_text.
std::string texts_ignoring_case(const Layout& layout, const std::string& folded,
                                const std::string& quoted_lower_text);
std::string texts_of_ids(const Layout& layout, const std::string& id_list);
std::string steps_from(const Layout& layout, const char* from, const char* to,
                       const std::string& id_list);
std::string steps_to_terms(const Layout& layout, const char* from, const char* to,
                           const std::string& id_list);

// Traversals (traversal.cpp): the terms reached from the terms of id_list,
// each at its distance, going from `from` to `to`; levels gives the
// distance and text of each term reached but the start terms, nearest
// first; steps gives every step (from, to, text of to) among the terms
// reached.
std::string reached_levels(const Layout& layout, const char* from, const char* to,
                           const std::string& id_list);
std::string reached_steps(const Layout& layout, const char* from, const char* to,
                          const std::string& id_list);

// The whole ontology for export (concept_stream.cpp).
std::string concepts(const Layout& layout);

// Counts.
std::string count_rows(const char* table);

// Which layout the tables have (layout.cpp): each table's columns.
std::string table_columns(const char* terms, const char* relations);

// The tables themselves (tables.cpp): which exist, with their engines, and
// the database's own check of some (table_list "termy, relacje").
std::string table_engines(const char* terms, const char* relations);
std::string check_tables(const std::string& table_list);

// Suggestions for a missing term (nearest_terms.cpp): the texts of a
// length in bytes from shortest to longest.
std::string terms_of_length(const Layout& layout, std::size_t shortest, std::size_t longest);

// Import (import_writer.cpp), and the whole graph (whole_graph.cpp).
std::string all_terms(const Layout& layout);
std::string all_relations(const Layout& layout);
std::string all_term_ids(const Layout& layout);
std::string insert_terms_head(const Layout& layout);
std::string insert_relations_head(const Layout& layout);
std::string transactional_table_count(const Layout& layout);
std::string delete_all(const char* table);
std::string count_terms_from(const Layout& layout, long long first_id);
std::string lock_both(const Layout& layout);
std::string unlock_tables();
std::string max_term_id(const Layout& layout);
// LOAD DATA LOCAL INFILE of rows "id<TAB>text" and "general<TAB>specific",
// fed from memory, read in the connection's character set.
std::string load_terms(const Layout& layout, const std::string& character_set);
std::string load_relations(const Layout& layout, const std::string& character_set);
std::string first_warning();

// Secondary indexes and engines (indexes.cpp).
std::string index_count(const std::string& quoted_table, const std::string& quoted_index);
std::string duplicate_term_texts(const Layout& layout);
std::string add_index(const char* table, const char* index, const char* column);
std::string drop_index(const char* table, const char* index);
std::string terms_to_innodb(const Layout& layout, const char* drop_first_index,
                            const char* unique_index);
std::string to_innodb(const char* table);

// The search index of letter case (search_index.cpp): the facts of the
// term column and of its folded twin, the columns of the folded key in
// order, and the statements that add and remove both. column_type is
// "VARCHAR(78) CHARACTER SET ascii COLLATE ascii_bin", the term column's.
std::string folded_column_facts(const Layout& layout);
std::string folded_key_columns(const Layout& layout);
std::string add_folded_column(const Layout& layout, const std::string& column_type);
std::string drop_folded_column(const Layout& layout);
// The name of the folded key, which also names it in the facts.
extern const char kFoldedKey[];

// Browsing (browse.cpp). Texts and patterns come quoted; limit is already
// bounded by the caller.
// " WHERE a AND b" of the conditions, empty for none.
std::string where_all(const std::vector<std::string>& conditions);
std::string terms_with_ids(const Layout& layout);  // SELECT id, text FROM terms
std::string in_term_order(const Layout& layout, std::size_t limit, std::size_t offset = 0);
std::string after_entry(const Layout& layout, const std::string& quoted_text, long long id);
std::string from_text(const Layout& layout, const std::string& quoted_text);
std::string text_like(const Layout& layout, const std::string& quoted_pattern);
std::string bytes_like(const Layout& layout, const std::string& quoted_pattern);
std::string bytes_regexp(const Layout& layout, const std::string& quoted_pattern);
// statement, stopped by the database after seconds.
std::string bounded_in_time(unsigned seconds, const std::string& statement);
// The term in lower case: its folded column when folded_column, else the
// expression that the column holds, which needs no column but no key
// serves. The folded forms below take it as `folded`.
std::string folded_term(const Layout& layout, bool folded_column);
// folded LIKE pattern, in the term column's collation; the pattern's text
// comes folded already (folded_ascii), since the session's texts are bytes,
// which LOWER leaves as they are.
std::string folded_like(const std::string& folded, const std::string& quoted_pattern);
// The rows after a known one in the order of in_folded_order (its text
// folded), and those not below a folded text; both a range on the key.
std::string after_folded(const Layout& layout, const std::string& folded,
                         const std::string& quoted_text, long long id);
std::string from_folded(const std::string& folded, const std::string& quoted_text);
// Rows whose folded text begins with no ASCII letter or digit: three ranges
// of the key.
std::string folded_other_initial(const std::string& folded);
std::string in_folded_order(const Layout& layout, const std::string& folded, std::size_t limit);
// How many rows the conditions select, counting no further than most.
std::string count_at_most(const Layout& layout, const std::string& where, std::size_t most);
// One row (initial, 0 or 1) for each of a..z, "0" (any digit) and
// "other": whether some term begins so. With the folded column, each is a
// probe of the key; without, one reading of the table.
std::string initials(const Layout& layout, bool folded_column);
// id, text, specialisations, in the order of folded.
std::string top_terms(const Layout& layout, const std::string& folded, std::size_t limit);
// A known row that a page starts after: its text, folded and quoted, and
// its identifier.
struct KeyStart {
  std::string quoted_text;
  long long id = 0;
};
// The term's rows (part 0) with their counts, then up to limit broader
// (part 1) and narrower (part 2) terms in lower-case order, each side from
// after its start.
std::string term_view(const Layout& layout, const std::string& quoted_text, std::size_t limit,
                      const std::optional<KeyStart>& broader_after = std::nullopt,
                      const std::optional<KeyStart>& narrower_after = std::nullopt);
// Edits (edits.cpp, edit_transaction.cpp). Identifiers are numbers.
std::string set_edit_author(const std::string& quoted_program, const std::string& quoted_person);
std::string serializable_next_transaction();
// The named lock that the library's writers on tables without
// transactions hold, one at a time per database (edits, imports, syncs,
// reverts), taken (1 when it was within seconds) and released.
std::string take_edit_lock(const std::string& quoted_database, int seconds);
std::string release_edit_lock(const std::string& quoted_database);
std::string insert_term(const Layout& layout, const std::string& quoted_text);
std::string rename_term(const Layout& layout, long long id, const std::string& quoted_text);
std::string delete_term(const Layout& layout, long long id);
std::string insert_relation(const Layout& layout, long long general, long long specific);
std::string count_relation(const Layout& layout, long long general, long long specific);
std::string delete_relation(const Layout& layout, long long general, long long specific);
// The relations whose column (general or specific) is id: one key each.
std::string delete_relations_at(const Layout& layout, const char* column, long long id);
std::string last_insert_id();

// One row of counts and checksums of both tables (subtree.cpp).
std::string data_version(const Layout& layout);

}  // namespace ontologie::sql

#endif  // ONTOLOGIE_ONTOLOGIE_STATEMENTS_H_
