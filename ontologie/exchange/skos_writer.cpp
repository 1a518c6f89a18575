#include "ontologie/exchange/skos_writer.h"

#include <serd/serd.h>

#include <stdexcept>
#include <utility>

#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/skos_vocabulary.h"

namespace ontologie::exchange {

const char* const kDefaultBase = "urn:ontologie:kb";

namespace {

SerdNode uri_node(const std::string& text) {
  return serd_node_from_substring(SERD_URI, reinterpret_cast<const uint8_t*>(text.data()),
                                  text.size());
}

// Without the quote and newline flags serd writes a short string with every
// quote and newline escaped; its reader misreads some long strings (a quote
// followed by an escaped backslash) that it would otherwise write.
SerdNode literal_node(const std::string& text) {
  SerdNode node = serd_node_from_substring(
      SERD_LITERAL, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  node.flags = 0;
  return node;
}

size_t write_to_stream(const void* buf, size_t len, void* stream) {
  static_cast<std::ostream*>(stream)->write(static_cast<const char*>(buf),
                                            static_cast<std::streamsize>(len));
  return len;
}

}  // namespace

struct SkosWriter::Impl {
  std::string base;
  SerdEnv* env = nullptr;
  SerdWriter* writer = nullptr;

  void statement(const std::string& s, const char* predicate, const SerdNode& o) {
    SerdNode sn = uri_node(s);
    SerdNode pn = serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(predicate));
    if (serd_writer_write_statement(writer, 0, nullptr, &sn, &pn, &o, nullptr, nullptr))
      throw std::runtime_error("cannot write the statement about " + s);
  }
};

SkosWriter::SkosWriter(RdfSyntax syntax, const std::string& base, std::ostream& out)
    : impl_(std::make_unique<Impl>()) {
  impl_->base = base;
  impl_->env = serd_env_new(nullptr);
  bool turtle = syntax == RdfSyntax::TURTLE;
  SerdStyle style =
      turtle ? SerdStyle(SERD_STYLE_ABBREVIATED | SERD_STYLE_CURIED) : SerdStyle(SERD_STYLE_ASCII);
  impl_->writer = serd_writer_new(turtle ? SERD_TURTLE : SERD_NTRIPLES, style, impl_->env, nullptr,
                                  write_to_stream, &out);
  if (turtle) {
    // The concepts' IRIs under a prefix of their own keep the file short.
    const std::string concepts = base + "/";
    for (auto [prefix, iri] : {std::pair{"skos", vocabulary::kSkos}, {"kb", concepts.c_str()}}) {
      SerdNode name = serd_node_from_string(SERD_LITERAL, reinterpret_cast<const uint8_t*>(prefix));
      SerdNode uri = serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(iri));
      serd_writer_set_prefix(impl_->writer, &name, &uri);
    }
  }
  impl_->statement(base, vocabulary::kRdfType, uri_node(vocabulary::kConceptScheme));
}

SkosWriter::~SkosWriter() {
  serd_writer_free(impl_->writer);
  serd_env_free(impl_->env);
}

void SkosWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  Impl& w = *impl_;
  const std::string iri = concept_iri(w.base, term);
  w.statement(iri, vocabulary::kRdfType, uri_node(vocabulary::kConcept));
  w.statement(iri, vocabulary::kPrefLabel, literal_node(term));
  w.statement(iri, vocabulary::kInScheme, uri_node(w.base));
  for (const std::string& general : broader) {
    const std::string general_iri = concept_iri(w.base, general);
    w.statement(iri, vocabulary::kBroader, uri_node(general_iri));
  }
  if (broader.empty()) {
    w.statement(iri, vocabulary::kTopConceptOf, uri_node(w.base));
    w.statement(w.base, vocabulary::kHasTopConcept, uri_node(iri));
  }
}

void SkosWriter::finish() { serd_writer_finish(impl_->writer); }

}  // namespace ontologie::exchange
