// index: the keys it adds and drops on either layout (the search's among
// them, which check reports missing or stale), the change of the tool's
// tables to InnoDB, and the layouts' own programs working on the changed
// tables.
#include "ontologie/database.h"
#include "ontologie/layout.h"
#include "ontologie/queries.h"
#include "ontologie/settings.h"
#include "tests/ontologie/fixture.h"
#include "tests/support/server_process.h"

namespace {

using testsupport::ProcessResult;
using testsupport::Rows;

class Index : public OntologieTest {
 protected:
  // Index name, column and uniqueness of each secondary key, and each
  // table's engine.
  Rows keys() {
    return db->query(
        "SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME, NON_UNIQUE FROM information_schema.STATISTICS"
        " WHERE TABLE_SCHEMA = DATABASE() AND INDEX_NAME <> 'PRIMARY' ORDER BY 1, 2, SEQ_IN_INDEX");
  }
  Rows engines() {
    return db->query(
        "SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
        "DATABASE() ORDER BY 1");
  }
  std::string ontcomm(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::bin_path("ontcomm")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv, "", db->env()).out;
  }
};

// The search's key: one for each of its two columns.
const Rows kSearchKey = {{"termy", "term_folded", "Term_folded", "1"},
                         {"termy", "term_folded", "ID_Term", "1"}};

TEST_P(Index, AddsAndDropsTheKeysOnce) {
  create_program_tables();
  Rows indexed = {{"relacje", "specific_term", "ID_TermSpec", "1"}};
  indexed.insert(indexed.end(), kSearchKey.begin(), kSearchKey.end());
  indexed.push_back({"termy", "term_text", "Term", "1"});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(output({"index"}), "");
    EXPECT_EQ(keys(), indexed);
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(output({"index", "--drop"}), "");
    EXPECT_EQ(keys(), Rows{});
  }
}

// ontcomm's own tables lack the search's key until index adds it; check
// says so, and again when the key no longer fits its column.
TEST_P(Index, CheckReportsTheSearchKeyMissingOrStale) {
  create_program_tables();
  add_term("cat");
  const std::string missing = "search index: missing; ontologie index adds it\n";
  ProcessResult checked = run({"check"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out, missing);
  EXPECT_EQ(output({"index"}), "");
  EXPECT_EQ(output({"check"}), "");
  // Wider texts than the column of lower case holds.
  db->exec("ALTER TABLE termy MODIFY Term varchar(80) NOT NULL DEFAULT ''");
  checked = run({"check"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out,
            "search index: stale (column Term_folded no longer has the type of Term); ontologie "
            "index makes it afresh\n");
  EXPECT_EQ(output({"index"}), "");
  EXPECT_EQ(output({"check"}), "");
  db->exec("ALTER TABLE termy DROP INDEX term_folded");
  EXPECT_NE(run({"check"}).out.find("key term_folded is missing"), std::string::npos);
  EXPECT_EQ(output({"index", "--drop"}), "");
  EXPECT_EQ(run({"check"}).out, missing);
}

TEST_P(Index, InnodbKeepsTermsOnceAndOntcommWorks) {
  create_tables();
  ASSERT_EQ(ontcomm({"insterm", "animal"}), "#0 ok\n");
  ASSERT_EQ(ontcomm({"insterm", "cat"}), "#0 ok\n");
  ASSERT_EQ(ontcomm({"insrel", "animal", "cat"}), "#0 ok\n");
  EXPECT_EQ(output({"index", "--innodb"}), "");
  EXPECT_EQ(engines(), (Rows{{"relacje", "InnoDB"}, {"termy", "InnoDB"}}));
  Rows indexed = {{"relacje", "specific_term", "ID_TermSpec", "1"}};
  indexed.insert(indexed.end(), kSearchKey.begin(), kSearchKey.end());
  indexed.push_back({"termy", "term_text", "Term", "0"});
  EXPECT_EQ(keys(), indexed);
  EXPECT_EQ(ontcomm({"insterm", "dog"}), "#0 ok\n");
  EXPECT_EQ(ontcomm({"insterm", "dog"}), "#7 : term already exists\n");
  EXPECT_EQ(ontcomm({"gen", "cat"}), "<cat, animal>\n#0 ok\n");
  EXPECT_EQ(ontcomm({"insterm", "gone"}), "#0 ok\n");
  EXPECT_EQ(ontcomm({"remterm", "gone"}), "#0 ok\n");
  EXPECT_EQ(output({"terms"}), "animal\ncat\ndog\n");
  EXPECT_EQ(output({"check"}), "");
}

TEST_P(Index, InnodbRefusesDuplicateTexts) {
  create_program_tables();
  for (const std::string word : {"cat", "dog", "cat"}) add_term(word);
  const ProcessResult result = run({"index", "--innodb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "ontologie: index --innodb: texts stored more than once, which a unique key on Term "
            "refuses: cat\n");
  EXPECT_EQ(engines(), (Rows{{"relacje", "MyISAM"}, {"termy", "MyISAM"}}));
  EXPECT_EQ(keys(), Rows{});
}

// Finding a label whatever its letter case (/label/NAME) is a lookup on
// the search's key, which reads no row but those it finds; tables without
// the key give the same terms from a reading of every row.
TEST_P(Index, ALabelIgnoringCaseIsALookupOnTheKey) {
  create_tables();
  db->exec("INSERT INTO termy (Term) SELECT CONCAT('term', seq) FROM seq_1_to_500");
  for (const std::string word : {"Cat", "cat", "CATS"}) add_term(word);
  ontologie::Database connection(ontologie::read_settings(db->name()));
  auto rows_scanned = [&connection] {
    long long scanned = 0;
    connection.each_row("SHOW SESSION STATUS LIKE 'Handler_read_rnd_next'",
                        [&scanned](const ontologie::Row& row) { scanned = row.number(1); });
    return scanned;
  };
  const std::vector<std::string> both = {"Cat", "cat"};
  long long before = rows_scanned();
  EXPECT_EQ(ontologie::terms_ignoring_case(connection, ontologie::kToolLayout, "cAT"), both);
  EXPECT_EQ(ontologie::terms_ignoring_case(connection, ontologie::kToolLayout, "dog"),
            std::vector<std::string>{});
  EXPECT_LT(rows_scanned() - before, 10);
  EXPECT_EQ(output({"index", "--drop"}), "");
  before = rows_scanned();
  EXPECT_EQ(ontologie::terms_ignoring_case(connection, ontologie::kToolLayout, "cAT"), both);
  EXPECT_GT(rows_scanned() - before, 500);
}

INSTANTIATE_TEST_SUITE_P(ToolLayout, Index, ::testing::Values("tool"), layout_name);

class IndexOnServer : public Index {};

// The server's schema has the keys of its lookups: index adds and drops
// only the search's there, and refuses --innodb.
TEST_P(IndexOnServer, AddsOnlyTheSearchKey) {
  create_program_tables();
  const Rows own = {{"relacje", "specific_term", "ID_Termu2", "1"},
                    {"termy", "term_text", "Term", "0"}};
  ASSERT_EQ(keys(), own);
  EXPECT_EQ(run({"check"}).out, "search index: missing; ontologie index adds it\n");
  EXPECT_EQ(output({"index"}), "");
  EXPECT_EQ(keys(), (Rows{{"relacje", "specific_term", "ID_Termu2", "1"},
                          {"termy", "term_folded", "Term_folded", "1"},
                          {"termy", "term_folded", "ID_Termu", "1"},
                          {"termy", "term_text", "Term", "0"}}));
  EXPECT_EQ(output({"check"}), "");
  EXPECT_EQ(output({"index", "--drop"}), "");
  EXPECT_EQ(keys(), own);
  const ProcessResult result = run({"index", "--innodb"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "ontologie: index --innodb: the server's tables are InnoDB already\n");
}

// The column of lower case is invisible: the server's SELECT * and its
// lookups by field see the tables as its schema makes them.
TEST_P(IndexOnServer, TheServerWorksWithTheSearchKey) {
  create_tables();
  testsupport::ServerOptions options;
  options.env = db->env();
  testsupport::ServerProcess server(options);
  testsupport::LineConnection kb(server.port());
  EXPECT_EQ(kb.request("insterm animal"), "ok: term added\n");
  EXPECT_EQ(kb.request("insterm Dog"), "ok: term added\n");
  EXPECT_EQ(kb.request("insterm dog"), "ok: term added\n");
  EXPECT_EQ(kb.request("insrel animal dog"), "ok: relation added\n");
  EXPECT_EQ(kb.request("general dog"), "animal\n");
  EXPECT_EQ(kb.request("remterm Dog"), "ok: term deleted\n");
  EXPECT_EQ(db->query("SELECT * FROM termy ORDER BY ID_Termu"),
            (Rows{{"1", "animal"}, {"3", "dog"}}));
  EXPECT_EQ(db->query("SELECT Term_folded FROM termy ORDER BY ID_Termu"),
            (Rows{{"animal"}, {"dog"}}));
}

INSTANTIATE_TEST_SUITE_P(ServerLayout, IndexOnServer, ::testing::Values("server"), layout_name);

}  // namespace
