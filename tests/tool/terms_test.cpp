// insterm and remterm, and the rows they leave.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

using testsupport::Rows;

TEST_P(OntcommTables, InstermStoresATermOnce) {
  fresh_ontology();
  EXPECT_EQ(run({"insterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"insterm", "dog"}), "#7 : term already exists\n");
  EXPECT_EQ(run({"insterm", "cat"}), "#0 ok\n");
  EXPECT_EQ(term_rows(), (Rows{{"dog", "1"}, {"cat", "2"}}));
}

// What the grammar does not take, or a word more than insterm takes, stores
// nothing: not "" for "Cat", not "big" for "big cat", not "caf" for "café".
TEST_P(OntcommTables, InstermOfATermNotTypedWholeStoresNothing) {
  fresh_ontology();
  const std::vector<std::vector<std::string>> commands = {
      {"insterm", "Cat"},          {"insterm", "big", "cat"}, {"insterm", "caf\xc3\xa9"},
      {"insterm", "na\xc3\xafve"}, {"insterm", "cat-dog"},    {"insterm\tcat"},
      {"9insterm", "cat"},
  };
  for (const auto& args : commands) EXPECT_EQ(run(args), "#3 : unknown command\n") << args.back();
  EXPECT_EQ(term_rows(), Rows{});
}

// The empty text is a term like any other.
TEST_P(OntcommTables, InstermWithoutArgumentStoresTheEmptyTerm) {
  fresh_ontology();
  EXPECT_EQ(run({"insterm"}), "#0 ok\n");
  EXPECT_EQ(run({"insterm"}), "#7 : term already exists\n");
  EXPECT_EQ(term_rows(), (Rows{{"", "1"}}));
}

TEST_P(OntcommTables, InstermLimitsTheLength) {
  fresh_ontology();
  const std::string longest(60, 'a');
  const std::string too_long = std::string(60, 'b') + "1";
  EXPECT_EQ(run({"insterm", longest}), "#0 ok\n");
  EXPECT_EQ(run({"insterm", too_long}), "#8 : term size exceeded\n");
  EXPECT_EQ(term_rows(), (Rows{{longest, "1"}}));
}

// A text that is stored is reported as existing before its length counts.
TEST_P(OntcommTables, InstermTestsExistenceBeforeLength) {
  fresh_ontology();
  const std::string too_long(61, 'c');
  db->exec("ALTER TABLE termy MODIFY Term varchar(80) NOT NULL default ''");
  db->exec("INSERT INTO termy (Term) VALUES ('" + too_long + "')");
  EXPECT_EQ(run({"insterm", too_long}), "#7 : term already exists\n");
}

TEST_P(OntcommTables, InstermReportsARefusedInsertion) {
  fresh_ontology();
  db->exec(
      "CREATE TRIGGER no_terms BEFORE INSERT ON termy FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  EXPECT_EQ(run({"insterm", "dog"}), "#9 : unable to insert term\n");
  EXPECT_EQ(term_rows(), Rows{});
}

TEST_P(OntcommTables, RemtermRemovesAnUnrelatedTerm) {
  fresh_ontology();
  add_terms({"dog", "cat"});
  EXPECT_EQ(run({"remterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(term_rows(), (Rows{{"cat", "2"}}));
  EXPECT_EQ(run({"insterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(term_rows(), (Rows{{"cat", "2"}, {"dog", "3"}}));
}

// Either side of a relation keeps the term until the relation is gone.
TEST_P(OntcommTables, RemtermKeepsARelatedTerm) {
  fresh_ontology();
  add_terms({"animal", "dog", "puppy"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  ASSERT_EQ(run({"insrel", "dog", "puppy"}), "#0 ok\n");
  EXPECT_EQ(run({"remterm", "animal"}), "#4 : The term is related\n");
  EXPECT_EQ(run({"remterm", "puppy"}), "#4 : The term is related\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#4 : The term is related\n");
  EXPECT_EQ(term_rows().size(), 3u);

  ASSERT_EQ(run({"remrel", "dog", "puppy"}), "#0 ok\n");
  EXPECT_EQ(run({"remterm", "puppy"}), "#0 ok\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#4 : The term is related\n");
  ASSERT_EQ(run({"remrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(term_rows(), (Rows{{"animal", "1"}}));
  // One entry for each command that changed a table, none for the refusals.
  if (record == testsupport::Record::on) {
    EXPECT_EQ(testsupport::entries_since_start(*db), (Rows{{"1/0/0/0"},
                                                           {"1/0/0/0"},
                                                           {"1/0/0/0"},
                                                           {"0/0/1/0"},
                                                           {"0/0/1/0"},
                                                           {"0/0/0/1"},
                                                           {"0/1/0/0"},
                                                           {"0/0/0/1"},
                                                           {"0/1/0/0"}}));
  }
}

TEST_P(OntcommTables, RemtermReportsARefusedDeletion) {
  fresh_ontology();
  add_terms({"dog"});
  db->exec(
      "CREATE TRIGGER keep_terms BEFORE DELETE ON termy FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  EXPECT_EQ(run({"remterm", "dog"}), "#11 : unable to remove term\n");
  EXPECT_EQ(term_rows(), (Rows{{"dog", "1"}}));
}

// A text stored twice (by overlapping insertions, or outside the tool) has
// no single identifier, so every command that looks it up treats it as
// missing.
TEST_P(OntcommTables, TermStoredTwiceIsNotFound) {
  fresh_ontology();
  add_terms({"animal"});
  db->exec("INSERT INTO termy (Term) VALUES ('dog'), ('dog')");
  EXPECT_EQ(run({"gen", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"insterm", "dog"}), "#7 : term already exists\n");
  EXPECT_EQ(term_rows().size(), 3u);
}

}  // namespace

}  // namespace tool
