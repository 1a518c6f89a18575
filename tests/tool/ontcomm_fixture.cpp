/*
 * Starts the real ontcomm as a child process for each command, on the database that SetUp makes,
 * and reads the tables back through a separate query path. State passes from one run to the next
 * only through that database, so fresh_ontology must come before add_terms or the row readers.
 */
#include "tests/tool/ontcomm_fixture.h"

namespace tool {

using testsupport::EnvOverrides;
using testsupport::Rows;

void OntcommTest::SetUp() {
  REQUIRE_DATABASE();
  db = std::make_unique<testsupport::TestDatabase>();
}

std::string OntcommTest::run(const std::vector<std::string>& args, const EnvOverrides& extra) {
  std::vector<std::string> argv{testsupport::bin_path("ontcomm")};
  argv.insert(argv.end(), args.begin(), args.end());
  EnvOverrides env = db->env();
  // Under a leak-checking build, a failed connect is no leak of the tool's.
  env["LSAN_OPTIONS"] =
      "print_suppressions=0:suppressions=" + testsupport::source_path("tests/tool/lsan.supp");
  // Written last, so a test's value replaces a database setting of the same name, such as
  // ONTOLOGIE_DB_NAME.
  for (const auto& [name, value] : extra) env[name] = value;
  return testsupport::clean_output(testsupport::run_program(argv, "", env), args);
}

void OntcommTest::fresh_ontology() {
  ASSERT_EQ(run({"newont"}), "#0 ok\n");
  // Comes after newont, because the record is attached to tables that must already exist.
  if (record == testsupport::Record::on) testsupport::start_record(*db);
}

void OntcommTest::add_terms(const std::vector<std::string>& words) {
  for (const std::string& word : words) ASSERT_EQ(run({"insterm", word}), "#0 ok\n") << word;
}

Rows OntcommTest::term_rows() {
  return db->query("SELECT Term, ID_Term FROM termy ORDER BY ID_Term");
}

Rows OntcommTest::relation_rows() {
  // The inner joins drop a relation whose ID has no term.
  return db->query(
      "SELECT g.Term, s.Term FROM relacje r JOIN termy g ON g.ID_Term = r.ID_TermGen "
      "JOIN termy s ON s.ID_Term = r.ID_TermSpec ORDER BY g.Term, s.Term");
}

std::string OntcommTest::id_of(const std::string& word) {
  const Rows rows = db->query("SELECT ID_Term FROM termy WHERE Term = '" + word + "'");
  return rows.size() == 1 ? rows[0][0] : "";
}

INSTANTIATE_TEST_SUITE_P(Tables, OntcommTables,
                         ::testing::Values(testsupport::Record::off, testsupport::Record::on),
                         testsupport::record_name);

}  // namespace tool
