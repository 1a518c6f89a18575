/*
 * Builds SQL texts by joining the table and column names with the caller's values; nothing is sent
 * from here. Relations are stored by identifier, so a caller that starts from a term's text runs
 * the identifier lookup first and passes its result on. Comparisons with a caller's value share
 * one helper, which keeps their quoting alike.
 */
#include "tool/statements.h"

#include "schema/layouts.h"
#include "tool/names.h"

namespace tool {

namespace {

const std::string kDq = "\"";

// A comparison of a column with a text between double quotes.
std::string equals(const std::string& column, const std::string& value) {
  // For column c and value cat this gives c = "cat"; the value goes in as it stands.
  return column + " = " + kDq + value + kDq;
}

}  // namespace

std::string server_columns_statement() {
  // The names are compared as text here, so a table that does not exist gives no rows instead of
  // an error.
  return "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
         "((TABLE_NAME = '" +
         terms + "' AND COLUMN_NAME = '" + schema::server_layout::kId + "') OR (TABLE_NAME = '" +
         rels + "' AND COLUMN_NAME IN ('" + schema::server_layout::kGeneral + "', '" +
         schema::server_layout::kSpecific + "')))";
}

std::string drop_table_statement(const std::string& table) {
  // IF EXISTS lets the drop succeed on a missing table, so newont also works in an empty database.
  return "DROP TABLE IF EXISTS " + table;
}

// The table type is given as ENGINE=: servers of today refuse the older TYPE=.
std::string create_relations_statement() {
  // The key spans both columns: a pair is stored once, yet 1 over 2 and 2 over 1 may both exist.
  return "CREATE TABLE " + rels + " (" + id_term_gen + " int(10) NOT NULL default '0'," +
         id_term_spec + " int(10) NOT NULL default '0'," + " PRIMARY KEY  (" + id_term_gen + "," +
         id_term_spec + ")" + ") ENGINE=MyISAM";
}

std::string create_terms_statement() {
  // The width is the same term_size that insert_term checks. The key covers only the identifier,
  // so it is insert_term's lookup that refuses a repeated text.
  return "CREATE TABLE " + terms + " (" + term + " varchar(" + std::to_string(term_size) +
         ") NOT NULL default ''," + id_term + " int(10) unsigned NOT NULL auto_increment," +
         " PRIMARY KEY  (" + id_term + ")" + ") ENGINE=MyISAM";
}

std::string id_lookup_statement(const std::string& text) {
  // There is no LIMIT, because get_id_term accepts exactly one row and must be able to see a
  // second.
  return "SELECT " + id_term + " FROM " + terms + " WHERE " + equals(term, text);
}

std::string term_rows_statement(const std::string& text) {
  return "SELECT * FROM " + terms + " WHERE " + equals(term, text);
}

// The empty identifier text makes the database assign the next automatic value.
std::string insert_term_statement(const std::string& text) {
  return "INSERT INTO " + terms + " (" + term + "," + id_term + ") VALUES ('" + text + "', '')";
}

std::string term_relations_statement(const std::string& id) {
  return "SELECT * FROM " + rels + " WHERE " + equals(id_term_gen, id) + " OR " +
         equals(id_term_spec, id);
}

std::string delete_term_statement(const std::string& id) {
  return "DELETE FROM " + terms + " WHERE " + equals(id_term, id);
}

std::string insert_relation_statement(const std::string& gen, const std::string& spec) {
  return "INSERT INTO " + rels + " (" + id_term_gen + " ," + id_term_spec + ") VALUES ('" + gen +
         "', '" + spec + "')";
}

std::string delete_relation_statement(const std::string& gen, const std::string& spec) {
  // Both sides must match, so removing 1 over 2 leaves 2 over 1 in place.
  return "DELETE FROM " + rels + " WHERE " + equals(id_term_gen, gen) + " AND " +
         equals(id_term_spec, spec);
}

std::string generalisations_statement(const std::string& id) {
  return "SELECT * FROM " + rels + " WHERE " + equals(id_term_spec, id);
}

std::string term_name_statement(const std::string& id) {
  return "SELECT " + term + " FROM " + terms + " WHERE " + equals(id_term, id);
}

}  // namespace tool
