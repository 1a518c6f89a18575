// Runs the real ontologie on a database of the test's own, whose tables
// have the layout the test names.
#ifndef ONTOLOGIE_TESTS_ONTOLOGIE_FIXTURE_H_
#define ONTOLOGIE_TESTS_ONTOLOGIE_FIXTURE_H_

#include <memory>
#include <string>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"

// The test's parameter is the layout: "tool" or "server".
class OntologieTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;

  bool tool_layout() const { return GetParam() == "tool"; }

  // Creates the tables of the layout, empty, as ontologie init makes them:
  // those of create_program_tables with the search's key.
  void create_tables();
  // The tables as the layout's own program knows them: the tool's with its
  // own statements, the server's from its schema file.
  void create_program_tables();
  // The search's key made as ontologie index makes it, afresh when the term
  // column has changed since.
  void make_search_index();
  void add_term(const std::string& text);
  // A relation between two terms added before.
  void add_relation(const std::string& general, const std::string& specific);

  // Runs ontologie with these arguments on the test's database.
  testsupport::ProcessResult run(const std::vector<std::string>& args);
  // The same, which must succeed with nothing on standard error; returns
  // standard output.
  std::string output(const std::vector<std::string>& args);

  std::unique_ptr<testsupport::TestDatabase> db;
};

// Runs ontologie with these arguments and this environment.
testsupport::ProcessResult run_ontologie(const std::vector<std::string>& args,
                                         const testsupport::EnvOverrides& env);

// "name" for a parameterised test's name.
std::string layout_name(const ::testing::TestParamInfo<std::string>& info);

#endif  // ONTOLOGIE_TESTS_ONTOLOGIE_FIXTURE_H_
