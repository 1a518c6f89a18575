// The IRIs of the SKOS and RDF terms that the exchange formats use.
#ifndef ONTOLOGIE_EXCHANGE_SKOS_VOCABULARY_H_
#define ONTOLOGIE_EXCHANGE_SKOS_VOCABULARY_H_

namespace ontologie::exchange::vocabulary {

// The writer binds this namespace to the skos prefix in Turtle output. The reader compares whole
// expanded IRIs byte for byte with the constants below, so a changed character makes it ignore
// those statements.
inline constexpr const char* kSkos = "http://www.w3.org/2004/02/skos/core#";
inline constexpr const char* kRdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
inline constexpr const char* kConcept = "http://www.w3.org/2004/02/skos/core#Concept";
inline constexpr const char* kConceptScheme = "http://www.w3.org/2004/02/skos/core#ConceptScheme";
inline constexpr const char* kPrefLabel = "http://www.w3.org/2004/02/skos/core#prefLabel";
inline constexpr const char* kInScheme = "http://www.w3.org/2004/02/skos/core#inScheme";
inline constexpr const char* kBroader = "http://www.w3.org/2004/02/skos/core#broader";
inline constexpr const char* kNarrower = "http://www.w3.org/2004/02/skos/core#narrower";
// This link has the concept as its subject, while hasTopConcept has it as its object, so the
// reader takes the concept from opposite ends.
inline constexpr const char* kTopConceptOf = "http://www.w3.org/2004/02/skos/core#topConceptOf";
inline constexpr const char* kHasTopConcept = "http://www.w3.org/2004/02/skos/core#hasTopConcept";

}  // namespace ontologie::exchange::vocabulary

#endif  // ONTOLOGIE_EXCHANGE_SKOS_VOCABULARY_H_
