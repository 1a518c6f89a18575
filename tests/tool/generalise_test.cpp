// gen: the direct generalisations of a term.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

using testsupport::Rows;

TEST_P(OntcommTables, GenListsDirectGeneralisations) {
  fresh_ontology();
  add_terms({"animal", "pet", "dog", "puppy"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  ASSERT_EQ(run({"insrel", "pet", "dog"}), "#0 ok\n");
  ASSERT_EQ(run({"insrel", "dog", "puppy"}), "#0 ok\n");

  // In the order the server returns the rows of the tool's own statement.
  std::string expected;
  for (const auto& row :
       db->query("SELECT ID_TermGen FROM relacje WHERE ID_TermSpec = \"" + id_of("dog") + "\"")) {
    expected +=
        "<dog, " + db->query("SELECT Term FROM termy WHERE ID_Term = " + row[0])[0][0] + ">\n";
  }
  ASSERT_TRUE(expected == "<dog, animal>\n<dog, pet>\n" ||
              expected == "<dog, pet>\n<dog, animal>\n")
      << expected;
  EXPECT_EQ(run({"gen", "dog"}), expected + "#0 ok\n");
  EXPECT_EQ(run({"gen", "puppy"}), "<puppy, dog>\n#0 ok\n");
  EXPECT_EQ(run({"gen", "animal"}), "<animal, >\n");
  EXPECT_EQ(run({"gen", "puppy", "animal"}), "#3 : unknown command\n");
}

TEST_P(OntcommTables, GenOfATermRelatedToItself) {
  fresh_ontology();
  add_terms({"loop"});
  ASSERT_EQ(run({"insrel", "loop", "loop"}), "#0 ok\n");
  EXPECT_EQ(run({"gen", "loop"}), "<loop, loop>\n#0 ok\n");
}

TEST_P(OntcommTables, GenNeedsAStoredTerm) {
  fresh_ontology();
  add_terms({"dog"});
  EXPECT_EQ(run({"gen", "cat"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"gen"}), "#10 : term not exists\n");
  add_terms({""});
  EXPECT_EQ(run({"gen"}), "<, >\n");
}

// A relation whose general term has no row names no term: it is left out of
// the listing, and a term with nothing else reads like one with no
// generalisation.
TEST_P(OntcommTables, GenLeavesOutRelationsToMissingTerms) {
  fresh_ontology();
  add_terms({"animal", "dog", "cat"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  db->exec("INSERT INTO relacje VALUES (999, " + id_of("dog") + ")");
  db->exec("INSERT INTO relacje VALUES (998, " + id_of("cat") + ")");
  EXPECT_EQ(run({"gen", "dog"}), "<dog, animal>\n#0 ok\n");
  EXPECT_EQ(run({"gen", "cat"}), "<cat, >\n");
}

TEST_P(OntcommTables, GenallTouchesNoTable) {
  fresh_ontology();
  add_terms({"dog"});
  EXPECT_EQ(run({"genall"}), "#-10 genall is not implemented yet\n");
  EXPECT_EQ(term_rows(), (Rows{{"dog", "1"}}));
  db->exec("DROP TABLE termy");
  EXPECT_EQ(run({"genall"}), "#-10 genall is not implemented yet\n");
}

}  // namespace

}  // namespace tool
