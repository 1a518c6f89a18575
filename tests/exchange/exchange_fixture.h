// The exchange commands against a database of the test's own: a sample
// ontology with what each layout can hold, files to import, and the
// tables read back as texts.
#ifndef ONTOLOGIE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
#define ONTOLOGIE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_

#include <set>
#include <string>
#include <utility>

#include "tests/ontologie/fixture.h"

class ExchangeTest : public OntologieTest {
 protected:
  // Terms with several generalisations, a cycle, a term without relations;
  // on the tool's layout also the empty term and a self-relation, on the
  // server's uppercase letters.
  void add_sample();

  // The terms, and the relations as (general, specific) texts.
  std::set<std::string> stored_terms();
  std::set<std::pair<std::string, std::string>> stored_relations();

  // A file with this content in the test's own folder, which goes with the
  // test; its path.
  std::string file_with(const std::string& name, const std::string& content);

  void TearDown() override;

 private:
  std::string folder_;
};

#endif  // ONTOLOGIE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
