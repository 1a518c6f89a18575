// insrel and remrel, and the rows they leave in relacje.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

using testsupport::Rows;

TEST_P(OntcommTables, InsrelStoresAPairOnce) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  // Raw IDs are compared here, so general and specific stored in swapped columns would show:
  // animal gets 1 and dog 2, and the row must read 1, 2.
  EXPECT_EQ(db->query("SELECT ID_TermGen, ID_TermSpec FROM relacje"),
            (Rows{{id_of("animal"), id_of("dog")}}));
  // The two IDs together are the table's primary key, so the same pair cannot be stored twice.
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#13 : unable to insert relation\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "dog"}}));
}

// Nothing refuses the reverse pair or a term related to itself.
TEST_P(OntcommTables, InsrelAllowsReverseAndSelfRelations) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"insrel", "dog", "animal"}), "#0 ok\n");
  EXPECT_EQ(run({"insrel", "dog", "dog"}), "#0 ok\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "dog"}, {"dog", "animal"}, {"dog", "dog"}}));
}

TEST_P(OntcommTables, InsrelNeedsBothTerms) {
  fresh_ontology();
  add_terms({"animal"});
  EXPECT_EQ(run({"insrel", "animal", "cat"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"insrel", "cat", "animal"}), "#10 : term not exists\n");
  // The word left out is parsed as the empty term, which is looked up like another word and is not
  // stored yet; hence #10 and not #3.
  EXPECT_EQ(run({"insrel", "animal"}), "#10 : term not exists\n");
  // Counted in the table itself, since relation_rows joins with termy and would hide a row whose
  // ID matches no term.
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje"), (Rows{{"0"}}));

  // With the empty term stored, a missing second word names it.
  add_terms({""});
  EXPECT_EQ(run({"insrel", "animal"}), "#0 ok\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", ""}}));
}

TEST_P(OntcommTables, InsrelReportsARefusedInsertion) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  // The pair is new and both terms exist, so only the trigger can cause the refusal. It is created
  // after fresh_ontology because newont drops the tables, and their triggers with them.
  db->exec(
      "CREATE TRIGGER no_relations BEFORE INSERT ON relacje FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#13 : unable to insert relation\n");
  // The trigger fires before the row is written, so nothing is left behind even though MyISAM
  // cannot roll back.
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje"), (Rows{{"0"}}));
}

// Only the direction given is removed; a pair not stored is no failure.
TEST_P(OntcommTables, RemrelRemovesOneDirection) {
  fresh_ontology();
  add_terms({"animal", "dog", "cat"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  ASSERT_EQ(run({"insrel", "dog", "animal"}), "#0 ok\n");
  ASSERT_EQ(run({"insrel", "animal", "cat"}), "#0 ok\n");
  EXPECT_EQ(run({"remrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "cat"}, {"dog", "animal"}}));
  // The pair is already gone, so the deletion matches no row and still succeeds.
  EXPECT_EQ(run({"remrel", "animal", "dog"}), "#0 ok\n");
  // Both terms are stored but were never related, which must read the same as a pair removed
  // earlier.
  EXPECT_EQ(run({"remrel", "cat", "dog"}), "#0 ok\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "cat"}, {"dog", "animal"}}));
}

TEST_P(OntcommTables, RemrelNeedsBothTerms) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"remrel", "animal", "cat"}), "#10 : term not exists\n");
  // The general term is the missing one here, the specific one in the run before; either stops the
  // command before a deletion.
  EXPECT_EQ(run({"remrel", "cat", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"remrel", "animal"}), "#10 : term not exists\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "dog"}}));
}

TEST_P(OntcommTables, RemrelReportsARefusedDeletion) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  // A row trigger fires only for rows the deletion matches, so the pair has to be stored first;
  // without it remrel would answer #0 ok and the refusal would go untested.
  db->exec(
      "CREATE TRIGGER keep_relations BEFORE DELETE ON relacje FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  EXPECT_EQ(run({"remrel", "animal", "dog"}), "#12 : unable to remove relation\n");
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "dog"}}));
}

}  // namespace

}  // namespace tool
