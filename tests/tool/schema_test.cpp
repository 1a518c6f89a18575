// newont: the two tables, their layout, and what a failing step leaves.
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

namespace {

using testsupport::Rows;

// The tool's two tables; the record of changes, where it was started, keeps
// its own beside them, which newont leaves alone.
const char kToolTables[] = " AND TABLE_NAME IN ('termy', 'relacje') ";

// Name, type, nullability, default, extra and key of every column, as the
// server describes the tables.
Rows column_layout(testsupport::TestDatabase& db) {
  return db.query(
      std::string("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, "
                  "EXTRA, COLUMN_KEY FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                  "DATABASE()") +
      kToolTables + "ORDER BY TABLE_NAME, ORDINAL_POSITION");
}

const Rows kToolLayout = {
    {"relacje", "ID_TermGen", "int(10)", "NO", "0", "", "PRI"},
    {"relacje", "ID_TermSpec", "int(10)", "NO", "0", "", "PRI"},
    {"termy", "Term", "varchar(60)", "NO", "''", "", ""},
    {"termy", "ID_Term", "int(10) unsigned", "NO", "NULL", "auto_increment", "PRI"},
};

void expect_tool_tables(testsupport::TestDatabase& db) {
  EXPECT_EQ(column_layout(db), kToolLayout);
  EXPECT_EQ(db.query(std::string("SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = DATABASE()") +
                     kToolTables + "ORDER BY TABLE_NAME"),
            (Rows{{"relacje", "MyISAM"}, {"termy", "MyISAM"}}));
  const std::string relations = db.query("SHOW CREATE TABLE relacje")[0][1];
  EXPECT_NE(relations.find("PRIMARY KEY (`ID_TermGen`,`ID_TermSpec`)"), std::string::npos)
      << relations;
  const std::string terms = db.query("SHOW CREATE TABLE termy")[0][1];
  EXPECT_NE(terms.find("PRIMARY KEY (`ID_Term`)"), std::string::npos) << terms;
  EXPECT_EQ(terms.find("UNIQUE"), std::string::npos) << terms;
}

TEST_F(OntcommTest, NewontCreatesBothTables) {
  EXPECT_EQ(run({"newont"}), "#0 ok\n");
  expect_tool_tables(*db);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM termy"), (Rows{{"0"}}));
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje"), (Rows{{"0"}}));
}

TEST_P(OntcommTables, NewontEmptiesFilledTables) {
  fresh_ontology();
  add_terms({"animal", "dog"});
  ASSERT_EQ(run({"insrel", "animal", "dog"}), "#0 ok\n");

  // newont takes no terms: with some, nothing runs.
  EXPECT_EQ(run({"newont", "animal", "dog"}), "#3 : unknown command\n");
  EXPECT_EQ(term_rows().size(), 2u);
  EXPECT_EQ(run({"newont"}), "#0 ok\n");
  expect_tool_tables(*db);
  EXPECT_EQ(term_rows(), Rows{});
  EXPECT_EQ(db->query("SELECT * FROM relacje"), Rows{});

  EXPECT_EQ(run({"gen", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"remterm", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"insrel", "animal", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"remrel", "animal", "dog"}), "#10 : term not exists\n");
  EXPECT_EQ(run({"insterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(term_rows(), (Rows{{"dog", "1"}}));
}

// Tables of the same names in another layout than the server's.
TEST_F(OntcommTest, NewontReplacesTablesOfAnotherLayout) {
  db->exec("CREATE TABLE termy (id INT PRIMARY KEY, name VARCHAR(20) UNIQUE)");
  db->exec("CREATE TABLE relacje (gen INT, spec INT)");
  db->exec("INSERT INTO termy VALUES (1, 'dog')");
  db->exec("INSERT INTO relacje VALUES (1, 1)");
  EXPECT_EQ(run({"newont"}), "#0 ok\n");
  expect_tool_tables(*db);
  EXPECT_EQ(term_rows(), Rows{});
}

// The server's tables, whole or in part, hold its knowledge base: newont
// refuses and changes nothing.
TEST_F(OntcommTest, NewontLeavesTheServersTablesAlone) {
  const struct {
    const char* name;
    const char* drop;  // what is taken away from the server's schema first
  } cases[] = {
      {"both tables", nullptr},
      {"terms only", "DROP TABLE relacje"},
      {"relations only", "ALTER TABLE termy CHANGE ID_Termu ID_Term INT NOT NULL AUTO_INCREMENT"},
  };
  for (const auto& c : cases) {
    db->exec("DROP TABLE IF EXISTS relacje");
    db->exec("DROP TABLE IF EXISTS termy");
    db->apply_server_schema();
    if (c.drop != nullptr) db->exec(c.drop);
    const Rows before = column_layout(*db);
    db->exec("INSERT INTO termy (Term) VALUES ('dog')");
    EXPECT_EQ(run({"newont"}), "#5 : unable to create new tables\n") << c.name;
    EXPECT_EQ(column_layout(*db), before) << c.name;
    EXPECT_EQ(db->query("SELECT Term FROM termy"), (Rows{{"dog"}})) << c.name;
  }
}

// A view cannot be dropped as a table, so the CREATE after it fails.
// Nothing is undone, and no statement follows the failed one.
TEST_P(OntcommTables, NewontStopsAtTheFailedStatement) {
  fresh_ontology();
  add_terms({"dog"});
  db->exec("DROP TABLE relacje");
  db->exec("CREATE VIEW relacje AS SELECT ID_Term AS ID_TermGen FROM termy");
  EXPECT_EQ(run({"newont"}), "#5 : unable to create new tables\n");
  EXPECT_EQ(term_rows(), (Rows{{"dog", "1"}}));
  EXPECT_EQ(db->query("SELECT TABLE_TYPE FROM information_schema.TABLES "
                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'relacje'"),
            (Rows{{"VIEW"}}));

  db->exec("DROP VIEW relacje");
  db->exec("CREATE TABLE relacje (leftover INT)");
  db->exec("INSERT INTO relacje VALUES (1)");
  db->exec("CREATE TABLE base (Term VARCHAR(60))");
  db->exec("DROP TABLE termy");
  db->exec("CREATE VIEW termy AS SELECT Term FROM base");
  EXPECT_EQ(run({"newont"}), "#5 : unable to create new tables\n");
  EXPECT_EQ(db->query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                      "DATABASE() AND TABLE_NAME = 'relacje' ORDER BY ORDINAL_POSITION"),
            (Rows{{"ID_TermGen"}, {"ID_TermSpec"}}));
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relacje"), (Rows{{"0"}}));
}

}  // namespace

}  // namespace tool
