// Writes the ontology as a SKOS concept scheme in Turtle or N-Triples: the
// scheme at the base IRI, each term a skos:Concept with its skos:prefLabel,
// skos:inScheme and one skos:broader per generalisation; a term without any
// generalisation is a top concept (skos:topConceptOf, skos:hasTopConcept).
#ifndef ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_
#define ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

extern const char* const kDefaultBase;  // the scheme's IRI unless one is given

enum class RdfSyntax { TURTLE, NTRIPLES };

class SkosWriter : public ConceptSink {
 public:
  // Writes to `out`, which stays the caller's; the header goes out at once.
  SkosWriter(RdfSyntax syntax, const std::string& base, std::ostream& out);
  ~SkosWriter() override;
  SkosWriter(const SkosWriter&) = delete;
  SkosWriter& operator=(const SkosWriter&) = delete;

  void concept_of(const std::string& term, const std::vector<std::string>& broader) override;
  void finish() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_
