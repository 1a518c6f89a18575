// terms and relations on both layouts, and how the layout is found.
#include "tests/ontologie/fixture.h"

namespace {

using testsupport::ProcessResult;

class Listing : public OntologieTest {};

// Bytewise order puts uppercase before lowercase and a prefix before its
// extensions, unlike the tables' own collations.
TEST_P(Listing, TermsAndRelationsAreSortedBytewise) {
  create_tables();
  // The tool's own program stores no uppercase, but its column takes it.
  for (const std::string word : {"b", "a1", "Z", "a", "B", "aa"}) add_term(word);
  if (tool_layout()) add_term("");
  add_relation("b", "a");
  add_relation("a", "b");
  add_relation("a", "aa");
  add_relation("aa", "a1");
  EXPECT_EQ(output({"terms"}), (tool_layout() ? "\n" : "") + std::string("B\nZ\na\na1\naa\nb\n"));
  EXPECT_EQ(output({"relations"}), "a\taa\na\tb\naa\ta1\nb\ta\n");
}

TEST_P(Listing, EmptyTablesListNothing) {
  create_tables();
  EXPECT_EQ(output({"terms"}), "");
  EXPECT_EQ(output({"relations"}), "");
}

// A relation naming a term that is not stored is no relation between terms.
TEST_P(Listing, RelationsToMissingTermsAreLeftOut) {
  create_tables();
  add_term("cat");
  add_term("animal");
  add_relation("animal", "cat");
  const std::string columns =
      tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
  // The server's foreign keys refuse such a row; older tables may hold one.
  db->exec("SET SESSION foreign_key_checks = 0");
  // Tables made before the server's foreign keys may hold such rows.
  db->exec("SET SESSION foreign_key_checks = 0");
  db->exec("INSERT INTO relacje " + columns + " VALUES (99999, 99998)");
  EXPECT_EQ(output({"relations"}), "animal\tcat\n");
}

TEST_P(Listing, ChosenLayoutMustMatchTheTables) {
  create_tables();
  EXPECT_EQ(output({"--layout", GetParam(), "terms"}), "");
  const std::string other = tool_layout() ? "server" : "tool";
  const ProcessResult result = run({"--layout", other, "terms"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "ontologie: --layout " + other + ": database " + db->name() +
                            " holds the " + GetParam() + " layout\n");
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Listing, ::testing::Values("tool", "server"), layout_name);

class NoLayout : public OntologieTest {};

// The message says what to do next: init makes the tables where there are
// none, for the database named as it was named.
TEST_F(NoLayout, MissingOrForeignTablesAreSaidSo) {
  const std::string neither = "ontologie: database " + db->name() + " holds neither layout: ";
  const std::string columns =
      "the tool's is termy(Term, ID_Term) with relacje(ID_TermGen, ID_TermSpec), the server's "
      "termy(ID_Termu, Term) with relacje(ID_Termu1, ID_Termu2); ";
  const struct {
    const char* setup;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"",
       {"terms"},
       neither + "it has no tables termy and relacje; create them with ontologie init --layout "
                 "server|tool\n"},
      {"",
       {"--database", db->name(), "check"},
       neither + "it has no tables termy and relacje; create them with ontologie --database " +
           db->name() + " init --layout server|tool\n"},
      {"CREATE TABLE termy (word varchar(10))",
       {"terms"},
       neither + columns +
           "ontologie init --layout server|tool creates either in a database without termy and "
           "relacje\n"},
      {"CREATE TABLE relacje (ID_TermGen int, ID_TermSpec int)",
       {"paths", "cat"},
       neither + columns +
           "ontologie init --layout server|tool creates either in a database without termy and "
           "relacje\n"},
  };
  for (const auto& c : cases) {
    if (c.setup[0] != '\0') db->exec(c.setup);
    const ProcessResult result = run(c.args);
    EXPECT_EQ(result.status, 3) << c.setup;
    EXPECT_EQ(result.err, c.message) << c.setup;
    EXPECT_EQ(result.out, "") << c.setup;
  }
}

}  // namespace
