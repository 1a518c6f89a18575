// The ontology as a Graphviz digraph: a node for every term and an edge from
// each generalisation to the term it generalises.
#ifndef ONTOLOGIE_EXCHANGE_DOT_H_
#define ONTOLOGIE_EXCHANGE_DOT_H_

#include <ostream>
#include <string>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

// A DOT identifier for any text: quoted, with quotes and backslashes escaped.
std::string dot_id(const std::string& text);

class DotWriter : public ConceptSink {
 public:
  explicit DotWriter(std::ostream& out);
  void concept_of(const std::string& term, const std::vector<std::string>& broader) override;
  void finish() override;

 private:
  std::ostream& out_;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_DOT_H_
