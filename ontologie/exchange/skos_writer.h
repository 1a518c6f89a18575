// Writes the ontology as a SKOS concept scheme in Turtle, N-Triples or
// JSON-LD: the scheme, each term a skos:Concept with its skos:prefLabel,
// skos:inScheme and one skos:broader per generalisation; a term without any
// generalisation is a top concept (skos:topConceptOf, skos:hasTopConcept).
// Terms are named under a base URI as iri.h says. The same statements make
// the whole export and the description of one term that the web service
// gives, so that the two cannot disagree.
#ifndef ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_
#define ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ontologie/exchange/model.h"

namespace ontologie::exchange {

extern const char* const kDefaultBaseUri;  // terms are named under it unless told

enum class RdfSyntax { TURTLE, NTRIPLES, JSONLD };

// Where a statement of the scheme's own type goes.
enum class SchemeHeader { WRITTEN, LEFT_OUT };

class SkosWriter : public ConceptSink {
 public:
  // Writes to `out`, which stays the caller's. The statement that the
  // scheme is a skos:ConceptScheme goes out at once unless left out (a
  // description of one term does not make that statement).
  SkosWriter(RdfSyntax syntax, const std::string& base_uri, std::ostream& out,
             SchemeHeader header = SchemeHeader::WRITTEN);
  ~SkosWriter() override;
  SkosWriter(const SkosWriter&) = delete;
  SkosWriter& operator=(const SkosWriter&) = delete;

  // Every statement of the concept term, as the whole export makes it.
  void concept_of(const std::string& term, const std::vector<std::string>& broader) override;
  // Only "specific skos:broader general", the statement of that relation.
  void relation(const std::string& general, const std::string& specific);
  // Only "scheme skos:hasTopConcept term".
  void top_concept(const std::string& term);
  void finish() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_SKOS_WRITER_H_
