/*
 * Gives each test a database, fills it with direct SQL and runs the ontologie program on it. SetUp
 * makes the database only; its tables must exist before rows go in, either through create_tables
 * or by running ontologie init. The layout parameter picks the schema, the column names and the
 * search index. Rows inserted here pass none of the program's checks, so a test can store states
 * that an edit would refuse.
 */
#include "tests/ontologie/fixture.h"

#include "ontologie/queries.h"
#include "ontologie/settings.h"
#include "tool/statements.h"

using testsupport::EnvOverrides;
using testsupport::ProcessResult;

void OntologieTest::SetUp() {
  REQUIRE_DATABASE();
  db = std::make_unique<testsupport::TestDatabase>();
}

void OntologieTest::create_tables() {
  create_program_tables();
  make_search_index();
}

void OntologieTest::make_search_index() {
  ontologie::Database connection(ontologie::read_settings(db->name()));
  ontologie::make_search_index(connection,
                               tool_layout() ? ontologie::kToolLayout : ontologie::kServerLayout);
}

void OntologieTest::create_program_tables() {
  if (tool_layout()) {
    db->exec(tool::create_relations_statement());
    db->exec(tool::create_terms_statement());
  } else {
    db->apply_server_schema();
  }
}

void OntologieTest::add_term(const std::string& text) {
  db->exec("INSERT INTO termy (Term) VALUES ('" + text + "')");
}

void OntologieTest::add_relation(const std::string& general, const std::string& specific) {
  const std::string id = tool_layout() ? "ID_Term" : "ID_Termu";
  const std::string columns =
      tool_layout() ? "(ID_TermGen, ID_TermSpec)" : "(ID_Termu1, ID_Termu2)";
  // Looks both ids up by name in the same statement. BINARY compares exactly, so Cat does not
  // match cat. When either term is missing the SELECT is empty and no row is inserted, without an
  // error.
  db->exec("INSERT INTO relacje " + columns + " SELECT g." + id + ", s." + id +
           " FROM termy g, termy s WHERE BINARY g.Term = '" + general + "' AND BINARY s.Term = '" +
           specific + "'");
}

ProcessResult run_ontologie(const std::vector<std::string>& args, const EnvOverrides& env) {
  std::vector<std::string> argv{testsupport::bin_path("ontologie")};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::run_program(argv, "", env);
}

ProcessResult OntologieTest::run(const std::vector<std::string>& args) {
  return run_ontologie(args, db->env());
}

std::string OntologieTest::output(const std::vector<std::string>& args) {
  return testsupport::clean_output(run(args), args);
}

std::string layout_name(const ::testing::TestParamInfo<std::string>& info) { return info.param; }
