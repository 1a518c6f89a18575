// Failures of the database and of the tables, as the user sees them.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

using testsupport::Rows;

// Lookups that the server refuses end the command, whatever it is.
TEST_F(OntcommTest, LookupWithoutTablesIsADatabaseError) {
  const std::vector<std::vector<std::string>> commands = {
      {"insterm", "dog"},   {"remterm", "dog"}, {"insrel", "a", "b"},
      {"remrel", "a", "b"}, {"gen", "dog"},
  };
  for (const auto& args : commands) EXPECT_EQ(run(args), "#2 : mysql db error\n") << args[0];
}

// The database is selected before every command, also those that need no
// table.
TEST_F(OntcommTest, MissingDatabaseIsADatabaseError) {
  const testsupport::EnvOverrides missing = {{"ONTOLOGIE_DB_NAME", db->name() + "_missing"}};
  for (const char* arg : {"", "quit", "hello", "genall", "newont"}) {
    EXPECT_EQ(run({arg}, missing), "#2 : mysql db error\n") << arg;
  }
}

TEST_F(OntcommTest, RefusedLoginIsADatabaseErrorAndHidesThePassword) {
  const std::string password = "wrong-Pa55word";
  const std::string out = run({"quit"}, {{"ONTOLOGIE_DB_PASSWORD", password}});
  EXPECT_EQ(out, "#2 : mysql db error\n");
}

// A change refused for a lock conflict is sent again; a conflict that lasts
// is a database error, not the command's own refusal of the data.
TEST_P(OntcommTables, ALockConflictIsRetriedThenADatabaseError) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  const struct {
    const char* table;
    unsigned error;
    int refusals;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"termy", 1213, 1, {"insterm", "cat"}, "#0 ok\n"},
      {"termy", 1205, 3, {"insterm", "cow"}, "#0 ok\n"},
      {"relacje", 1213, 2, {"insrel", "animal", "dog"}, "#0 ok\n"},
      {"termy", 1213, 1000, {"insterm", "bird"}, "#2 : mysql db error\n"},
      {"relacje", 1205, 1000, {"insrel", "animal", "cat"}, "#2 : mysql db error\n"},
  };
  for (const auto& c : cases) {
    db->refuse_inserts(c.table, c.error, c.refusals);
    EXPECT_EQ(run(c.args), c.out) << c.args[1];
    int attempts = db->insert_attempts();
    if (c.refusals < 1000) {
      EXPECT_EQ(attempts, c.refusals + 1) << c.args[1];
    } else {
      EXPECT_GT(attempts, 1) << c.args[1];
      EXPECT_LE(attempts, 10) << c.args[1];
    }
  }
  EXPECT_EQ(db->query("SELECT Term FROM termy ORDER BY ID_Term"),
            (Rows{{"animal"}, {"dog"}, {"cat"}, {"cow"}}));
  EXPECT_EQ(relation_rows(), (Rows{{"animal", "dog"}}));
}

// A failure of another kind than a refused statement, here a relations
// table without the column that gen reads, still ends with a result line.
TEST_P(OntcommTables, OtherLibraryFailureIsAnUnknownError) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  db->exec("ALTER TABLE relacje CHANGE ID_TermGen General int(10) NOT NULL default '0'");
  EXPECT_EQ(run({"gen", "dog"}), "#1 : unknown error\n");
}

// The tool adapts its own session only: a strict server stays strict.
TEST_P(OntcommTables, ServerSettingsStayUntouched) {
  const Rows before = db->query("SELECT @@GLOBAL.sql_mode");
  fresh_ontology();
  add_terms({"animal", "dog"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(run({"remrel", "animal", "dog"}), "#0 ok\n");
  EXPECT_EQ(db->query("SELECT @@GLOBAL.sql_mode"), before);
}

}  // namespace

}  // namespace tool
