/*
 * Writes the RDF statements about one term, or about the scheme itself, with the export's
 * SkosWriter. For a term, the neighbours in both directions are read first and then written as the
 * term's own statements plus one relation for each narrower term. For the scheme, the whole
 * concept stream runs through TopConcepts, which drops everything but the terms without a broader
 * one.
 */
#include "ontologie/describe.h"

#include "ontologie/concept_stream.h"
#include "ontologie/queries.h"

namespace ontologie {

namespace {

// Passes on only what the scheme's own statements need.
class TopConcepts : public exchange::ConceptSink {
 public:
  explicit TopConcepts(exchange::SkosWriter& writer) : writer_(writer) {}
  void concept_of(const std::string& term, const std::vector<std::string>& broader) override {
    if (broader.empty()) writer_.top_concept(term);
  }
  void finish() override { writer_.finish(); }

 private:
  exchange::SkosWriter& writer_;
};

}  // namespace

void describe_term(Database& db, const Layout& layout, const std::string& term,
                   exchange::RdfSyntax syntax, const std::string& base_uri, std::ostream& out) {
  // Both lists are read before out is handed to a writer, so an error raised by either read leaves
  // out untouched.
  std::vector<std::string> broader = neighbours(db, layout, term, Direction::UP);
  std::vector<std::string> narrower = neighbours(db, layout, term, Direction::DOWN);
  exchange::SkosWriter writer(syntax, base_uri, out, exchange::SchemeHeader::LEFT_OUT);
  writer.concept_of(term, broader);
  for (const std::string& specific : narrower) {
    // A self-relation is among the term's own statements already.
    if (specific != term) writer.relation(term, specific);
  }
  writer.finish();
}

void describe_scheme(Database& db, const Layout& layout, exchange::RdfSyntax syntax,
                     const std::string& base_uri, std::ostream& out) {
  exchange::SkosWriter writer(syntax, base_uri, out);
  TopConcepts tops(writer);
  exchange::Progress quiet(out, false, "");
  stream_concepts(db, layout, tops, quiet);
}

}  // namespace ontologie
