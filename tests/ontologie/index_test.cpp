// index on the tool's tables: the keys it adds and drops, the change to
// InnoDB, and ontcomm working on the changed tables.
#include "tests/ontologie/fixture.h"

namespace {

using testsupport::ProcessResult;
using testsupport::Rows;

// Instantiated for the tool's layout alone; the server's layout refuses the command and has its
// own test class below.
class Index : public OntologieTest {
 protected:
  // Index name, column and uniqueness of each secondary key, and each
  // table's engine.
  Rows keys() {
    // Values come back as text, so NON_UNIQUE is "1" for a plain key and "0" for a unique one. The
    // fixed order puts relacje before termy, as the expected rows have it.
    return db->query(
        "SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME, NON_UNIQUE FROM information_schema.STATISTICS"
        " WHERE TABLE_SCHEMA = DATABASE() AND INDEX_NAME <> 'PRIMARY' ORDER BY 1, 2");
  }
  Rows engines() {
    return db->query(
        "SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
        "DATABASE() ORDER BY 1");
  }
  std::string ontcomm(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::bin_path("ontcomm")};
    argv.insert(argv.end(), args.begin(), args.end());
    // Passes on standard output and drops the status: ontcomm's answer, failure included, is read
    // from its # line. It gets the same environment as ontologie, so both work on the same tables.
    return testsupport::run_program(argv, "", db->env()).out;
  }
};

TEST_P(Index, AddsAndDropsTheKeysOnce) {
  create_tables();
  const Rows indexed = {{"relacje", "specific_term", "ID_TermSpec", "1"},
                        {"termy", "term_text", "Term", "1"}};
  // The second round finds the keys in place and must succeed quietly without adding another; the
  // loop below does the same for dropping keys that are gone.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(output({"index"}), "");
    EXPECT_EQ(keys(), indexed);
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(output({"index", "--drop"}), "");
    EXPECT_EQ(keys(), Rows{});
  }
}

TEST_P(Index, InnodbKeepsTermsOnceAndOntcommWorks) {
  create_tables();
  // The rows go in before the change, so the gen and terms checks further down show that they
  // outlive the move to InnoDB.
  ASSERT_EQ(ontcomm({"insterm", "animal"}), "#0 ok\n");
  ASSERT_EQ(ontcomm({"insterm", "cat"}), "#0 ok\n");
  ASSERT_EQ(ontcomm({"insrel", "animal", "cat"}), "#0 ok\n");
  EXPECT_EQ(output({"index", "--innodb"}), "");
  EXPECT_EQ(engines(), (Rows{{"relacje", "InnoDB"}, {"termy", "InnoDB"}}));
  // Unlike plain index, --innodb makes the key on Term unique, hence "0" in the last column.
  EXPECT_EQ(keys(), (Rows{{"relacje", "specific_term", "ID_TermSpec", "1"},
                          {"termy", "term_text", "Term", "0"}}));
  EXPECT_EQ(ontcomm({"insterm", "dog"}), "#0 ok\n");
  // The repeated text must be answered in ontcomm's own terms, and the list of terms below must
  // hold dog once.
  EXPECT_EQ(ontcomm({"insterm", "dog"}), "#7 : term already exists\n");
  EXPECT_EQ(ontcomm({"gen", "cat"}), "<cat, animal>\n#0 ok\n");
  EXPECT_EQ(output({"terms"}), "animal\ncat\ndog\n");
}

TEST_P(Index, InnodbRefusesDuplicateTexts) {
  create_tables();
  // Just cat is stored twice, so the message must name cat and leave out dog.
  for (const std::string word : {"cat", "dog", "cat"}) add_term(word);
  const ProcessResult result = run({"index", "--innodb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "ontologie: index --innodb: texts stored more than once, which a unique key on Term "
            "refuses: cat\n");
  // The refusal must come before any change: both tables keep their engine and no key is left
  // behind, not even the one on relacje.
  EXPECT_EQ(engines(), (Rows{{"relacje", "MyISAM"}, {"termy", "MyISAM"}}));
  EXPECT_EQ(keys(), Rows{});
}

INSTANTIATE_TEST_SUITE_P(ToolLayout, Index, ::testing::Values("tool"), layout_name);

class IndexOnServer : public OntologieTest {};

TEST_P(IndexOnServer, IsRefused) {
  create_tables();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"index"}, {"index", "--drop"}, {"index", "--innodb"}}) {
    const ProcessResult result = run(args);
    // Status 2 marks a wrong use of the command, while the duplicate texts above give 1, for a
    // fault in the data.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "ontologie: index: the server's layout has its indexes already; index is for the "
              "tool's layout\n");
  }
}

INSTANTIATE_TEST_SUITE_P(ServerLayout, IndexOnServer, ::testing::Values("server"), layout_name);

}  // namespace
