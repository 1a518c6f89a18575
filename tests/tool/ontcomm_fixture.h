// Runs the real ontcomm on a database of the test's own.
#ifndef ONTOLOGIE_TESTS_TOOL_ONTCOMM_FIXTURE_H_
#define ONTOLOGIE_TESTS_TOOL_ONTCOMM_FIXTURE_H_

#include <memory>
#include <string>
#include <vector>

#include "tests/support/database.h"
#include "tests/support/process.h"
#include "tests/support/record.h"

namespace tool {

class OntcommTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs ontcomm with these arguments and returns its standard output. Every
  // run must end by itself with status 0 and an empty standard error; a
  // breach fails the test here. `extra` is added to the database settings.
  std::string run(const std::vector<std::string>& args,
                  const testsupport::EnvOverrides& extra = {});

  // newont, which must succeed, and the record of changes started on its
  // tables where the test asks for it.
  void fresh_ontology();
  // insterm of each word, each of which must succeed.
  void add_terms(const std::vector<std::string>& words);

  // Rows as text, ordered so that comparisons do not depend on the server.
  testsupport::Rows term_rows();      // Term, ID_Term by ID_Term
  testsupport::Rows relation_rows();  // general Term, specific Term
  std::string id_of(const std::string& word);

  std::unique_ptr<testsupport::TestDatabase> db;
  testsupport::Record record = testsupport::Record::off;
};

// The tests that make the tables run twice, on tables without the record
// of changes and on tables with it: the triggers must change no reply and
// no table.
class OntcommTables : public OntcommTest,
                      public ::testing::WithParamInterface<testsupport::Record> {
 protected:
  void SetUp() override {
    OntcommTest::SetUp();
    record = GetParam();
  }
};

}  // namespace tool

#endif  // ONTOLOGIE_TESTS_TOOL_ONTCOMM_FIXTURE_H_
