// The ontology as one JSON document, one term to a line:
//   {"concepts":[
//   {"term":"animal","broader":[]},
//   {"term":"cat","broader":["animal"]}
//   ]}
// Every term is listed, with its direct generalisations.
#ifndef ONTOLOGIE_EXCHANGE_JSON_H_
#define ONTOLOGIE_EXCHANGE_JSON_H_

#include <cstdio>
#include <ostream>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

class JsonWriter : public ConceptSink {
 public:
  explicit JsonWriter(std::ostream& out);
  void concept_of(const std::string& term, const std::vector<std::string>& broader) override;
  void finish() override;

 private:
  std::ostream& out_;
  bool first_ = true;
};

// Reads the document above. Throws InputError naming the line of the first
// fault, a syntax error or a value out of place.
Document read_json(std::FILE* in);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_JSON_H_
