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

SerdNode constant_node(const char* iri) {
  return serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(iri));
}

}  // namespace

struct SkosWriter::Impl {
  std::string base;
  SerdEnv* env = nullptr;
  SerdWriter* writer = nullptr;
  // Built once: the nodes point into constant texts and into `base`.
  SerdNode scheme, type, concept_class, label, in_scheme, broader, top_of, has_top;

  void statement(const SerdNode& s, const SerdNode& p, const SerdNode& o) {
    if (serd_writer_write_statement(writer, 0, nullptr, &s, &p, &o, nullptr, nullptr))
      throw std::runtime_error("cannot write the statement about " + node_text(s));
  }
  static std::string node_text(const SerdNode& node) {
    return std::string(reinterpret_cast<const char*>(node.buf), node.n_bytes);
  }
};

SkosWriter::SkosWriter(RdfSyntax syntax, const std::string& base, std::ostream& out)
    : impl_(std::make_unique<Impl>()) {
  Impl& w = *impl_;
  w.base = base;
  w.scheme = uri_node(w.base);
  w.type = constant_node(vocabulary::kRdfType);
  w.concept_class = constant_node(vocabulary::kConcept);
  w.label = constant_node(vocabulary::kPrefLabel);
  w.in_scheme = constant_node(vocabulary::kInScheme);
  w.broader = constant_node(vocabulary::kBroader);
  w.top_of = constant_node(vocabulary::kTopConceptOf);
  w.has_top = constant_node(vocabulary::kHasTopConcept);
  impl_->env = serd_env_new(nullptr);
  bool turtle = syntax == RdfSyntax::TURTLE;
  // In bulk, serd hands the stream whole pages rather than a few bytes at a
  // time.
  SerdStyle style = turtle ? SerdStyle(SERD_STYLE_ABBREVIATED | SERD_STYLE_CURIED | SERD_STYLE_BULK)
                           : SerdStyle(SERD_STYLE_ASCII | SERD_STYLE_BULK);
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
  w.statement(w.scheme, w.type, constant_node(vocabulary::kConceptScheme));
}

SkosWriter::~SkosWriter() {
  serd_writer_free(impl_->writer);
  serd_env_free(impl_->env);
}

void SkosWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  Impl& w = *impl_;
  const std::string iri = concept_iri(w.base, term);
  const SerdNode node = uri_node(iri);
  w.statement(node, w.type, w.concept_class);
  w.statement(node, w.label, literal_node(term));
  w.statement(node, w.in_scheme, w.scheme);
  for (const std::string& general : broader) {
    const std::string general_iri = concept_iri(w.base, general);
    w.statement(node, w.broader, uri_node(general_iri));
  }
  if (broader.empty()) {
    w.statement(node, w.top_of, w.scheme);
    w.statement(w.scheme, w.has_top, node);
  }
}

void SkosWriter::finish() { serd_writer_finish(impl_->writer); }

}  // namespace ontologie::exchange
