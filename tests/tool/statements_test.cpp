// The exact texts sent to the database, spaces included.
#include "tool/statements.h"

#include <gtest/gtest.h>

#include "tool/names.h"

namespace tool {

namespace {

// Each builder's result is compared whole with the literal beside it, so a changed quote or a lost
// space fails, even the double one after PRIMARY KEY. Identifiers are passed as text and come out
// quoted, as in "7".
TEST(Statements, Texts) {
  // Adjacent literals join with nothing between them: "NOT " followed by "NULL" needs the space
  // before its closing quote.
  const struct {
    std::string built;
    const char* expected;
  } cases[] = {
      {drop_table_statement(rels), "DROP TABLE IF EXISTS relacje"},
      {create_relations_statement(),
       "CREATE TABLE relacje (ID_TermGen int(10) NOT NULL default '0',ID_TermSpec int(10) NOT "
       "NULL default '0', PRIMARY KEY  (ID_TermGen,ID_TermSpec)) ENGINE=MyISAM"},
      {drop_table_statement(terms), "DROP TABLE IF EXISTS termy"},
      {create_terms_statement(),
       "CREATE TABLE termy (Term varchar(60) NOT NULL default '',ID_Term int(10) unsigned NOT "
       "NULL auto_increment, PRIMARY KEY  (ID_Term)) ENGINE=MyISAM"},
      {id_lookup_statement("cat"), "SELECT ID_Term FROM termy WHERE Term = \"cat\""},
      {term_rows_statement("cat"), "SELECT * FROM termy WHERE Term = \"cat\""},
      {insert_term_statement("cat"), "INSERT INTO termy (Term,ID_Term) VALUES ('cat', '')"},
      {insert_term_statement(""), "INSERT INTO termy (Term,ID_Term) VALUES ('', '')"},
      {term_relations_statement("7"),
       "SELECT * FROM relacje WHERE ID_TermGen = \"7\" OR ID_TermSpec = \"7\""},
      {delete_term_statement("7"), "DELETE FROM termy WHERE ID_Term = \"7\""},
      {insert_relation_statement("3", "12"),
       "INSERT INTO relacje (ID_TermGen ,ID_TermSpec) VALUES ('3', '12')"},
      {delete_relation_statement("3", "12"),
       "DELETE FROM relacje WHERE ID_TermGen = \"3\" AND ID_TermSpec = \"12\""},
      {generalisations_statement("12"), "SELECT * FROM relacje WHERE ID_TermSpec = \"12\""},
      {term_name_statement("3"), "SELECT Term FROM termy WHERE ID_Term = \"3\""},
  };
  // One side is a std::string, so the characters are compared and not the pointers. EXPECT_EQ goes
  // on after a mismatch, so one run shows each statement that differs.
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace

}  // namespace tool
