// The texts of every statement the tool sends, built from the name
// constants. Term and identifier texts are inserted without escaping: the
// command grammar lets only lowercase ASCII letters and digits into a term,
// and identifiers are digits read back from the database.
//
// Values are quoted with double quotes in comparisons and with apostrophes
// in insertions; the session runs without ANSI_QUOTES, so both are string
// literals.
#ifndef ONTOLOGIE_TOOL_STATEMENTS_H_
#define ONTOLOGIE_TOOL_STATEMENTS_H_

#include <string>

namespace tool {

// The columns of the server's layout (schema/layouts.h) that tables of
// the tool's names hold; any row means that newont must not drop them.
std::string server_columns_statement();

// Table definitions, in the order newont sends them.
std::string drop_table_statement(const std::string& table);
std::string create_relations_statement();
std::string create_terms_statement();

// Terms.
std::string id_lookup_statement(const std::string& text);     // the identifier of a text
std::string term_rows_statement(const std::string& text);     // all rows of a text
std::string insert_term_statement(const std::string& text);   // new row, automatic id
std::string term_relations_statement(const std::string& id);  // relations on either side
std::string delete_term_statement(const std::string& id);

// Relations, from the general term's identifier to the specific one's.
std::string insert_relation_statement(const std::string& gen, const std::string& spec);
std::string delete_relation_statement(const std::string& gen, const std::string& spec);

// Generalisation listing.
std::string generalisations_statement(const std::string& id);  // relations naming id as specific
std::string term_name_statement(const std::string& id);        // Term of an identifier

}  // namespace tool

#endif  // ONTOLOGIE_TOOL_STATEMENTS_H_
