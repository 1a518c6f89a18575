// Every statement the library sends, built from the names of a layout
// (layout.h, which takes them from schema/layouts.h). Values from outside
// come in already quoted by Database::quote; identifiers and lists of them
// are numbers. No other file of ontologie spells a statement, but
// history_statements.cpp, which holds those of the record of changes.
#ifndef ONTOLOGIE_ONTOLOGIE_STATEMENTS_H_
#define ONTOLOGIE_ONTOLOGIE_STATEMENTS_H_

#include <cstddef>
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
// The rows whose text, lowered by the database, equals quoted_lower_text.
std::string texts_ignoring_case(const Layout& layout, const std::string& quoted_lower_text);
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
std::string top_terms(const Layout& layout, std::size_t limit);  // id, text, specialisations
std::string term_view(const Layout& layout, const std::string& quoted_text, std::size_t limit);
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
