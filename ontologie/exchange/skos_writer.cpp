#include "ontologie/exchange/skos_writer.h"

#include <serd/serd.h>

#include <stdexcept>
#include <utility>

#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/jsonld.h"
#include "ontologie/exchange/skos_vocabulary.h"
#include "ontologie/exchange/utf8.h"

namespace ontologie::exchange {

const char* const kDefaultBaseUri = "urn:ontologie:kb/";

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
  std::string base_uri, scheme_text;
  SerdEnv* env = nullptr;
  SerdWriter* writer = nullptr;  // none for JSON-LD, which goes to jsonld
  std::unique_ptr<JsonLdGraph> jsonld;
  std::ostream* out = nullptr;
  // Built once: the nodes point into constant texts and into scheme_text.
  SerdNode scheme, type, concept_class, label, in_scheme, broader, top_of, has_top;

  void statement(const SerdNode& s, const SerdNode& p, const SerdNode& o) {
    if (jsonld) {
      if (o.type == SERD_LITERAL) {
        jsonld->literal(node_text(s), node_text(p), node_text(o));
      } else {
        jsonld->link(node_text(s), node_text(p), node_text(o));
      }
      return;
    }
    if (serd_writer_write_statement(writer, 0, nullptr, &s, &p, &o, nullptr, nullptr))
      throw std::runtime_error("cannot write the statement about " + node_text(s));
  }
  static std::string node_text(const SerdNode& node) {
    return std::string(reinterpret_cast<const char*>(node.buf), node.n_bytes);
  }
  void open_serd(RdfSyntax syntax);
};

void SkosWriter::Impl::open_serd(RdfSyntax syntax) {
  env = serd_env_new(nullptr);
  bool turtle = syntax == RdfSyntax::TURTLE;
  // In bulk, serd hands the stream whole pages rather than a few bytes at a
  // time.
  SerdStyle style = turtle ? SerdStyle(SERD_STYLE_ABBREVIATED | SERD_STYLE_CURIED | SERD_STYLE_BULK)
                           : SerdStyle(SERD_STYLE_ASCII | SERD_STYLE_BULK);
  writer = serd_writer_new(turtle ? SERD_TURTLE : SERD_NTRIPLES, style, env, nullptr,
                           write_to_stream, out);
  if (turtle) {
    // The concepts' IRIs under a prefix of their own keep the file short.
    for (auto [prefix, iri] : {std::pair{"skos", vocabulary::kSkos}, {"kb", base_uri.c_str()}}) {
      SerdNode name = serd_node_from_string(SERD_LITERAL, reinterpret_cast<const uint8_t*>(prefix));
      SerdNode uri = serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(iri));
      serd_writer_set_prefix(writer, &name, &uri);
    }
  }
}

SkosWriter::SkosWriter(RdfSyntax syntax, const std::string& base_uri, std::ostream& out,
                       SchemeHeader header)
    : impl_(std::make_unique<Impl>()) {
  Impl& w = *impl_;
  w.base_uri = base_uri;
  w.scheme_text = scheme_iri(base_uri);
  w.out = &out;
  w.scheme = uri_node(w.scheme_text);
  w.type = constant_node(vocabulary::kRdfType);
  w.concept_class = constant_node(vocabulary::kConcept);
  w.label = constant_node(vocabulary::kPrefLabel);
  w.in_scheme = constant_node(vocabulary::kInScheme);
  w.broader = constant_node(vocabulary::kBroader);
  w.top_of = constant_node(vocabulary::kTopConceptOf);
  w.has_top = constant_node(vocabulary::kHasTopConcept);
  if (syntax == RdfSyntax::JSONLD) {
    w.jsonld = std::make_unique<JsonLdGraph>();
  } else {
    w.open_serd(syntax);
  }
  if (header == SchemeHeader::WRITTEN) {
    w.statement(w.scheme, w.type, constant_node(vocabulary::kConceptScheme));
  }
}

SkosWriter::~SkosWriter() {
  if (impl_->writer) serd_writer_free(impl_->writer);
  if (impl_->env) serd_env_free(impl_->env);
}

void SkosWriter::concept_of(const std::string& term, const std::vector<std::string>& broader) {
  Impl& w = *impl_;
  const std::string iri = concept_iri(w.base_uri, term);
  const SerdNode node = uri_node(iri);
  w.statement(node, w.type, w.concept_class);
  // A label is characters: bytes that are not UTF-8 cannot be one, and
  // show as U+FFFD there, while the IRI keeps every byte.
  const std::string label = utf8_or_replaced(term);
  w.statement(node, w.label, literal_node(label));
  w.statement(node, w.in_scheme, w.scheme);
  for (const std::string& general : broader) {
    const std::string general_iri = concept_iri(w.base_uri, general);
    w.statement(node, w.broader, uri_node(general_iri));
  }
  if (broader.empty()) {
    w.statement(node, w.top_of, w.scheme);
    w.statement(w.scheme, w.has_top, node);
  }
}

void SkosWriter::relation(const std::string& general, const std::string& specific) {
  Impl& w = *impl_;
  const std::string specific_iri = concept_iri(w.base_uri, specific);
  const std::string general_iri = concept_iri(w.base_uri, general);
  w.statement(uri_node(specific_iri), w.broader, uri_node(general_iri));
}

void SkosWriter::top_concept(const std::string& term) {
  Impl& w = *impl_;
  const std::string iri = concept_iri(w.base_uri, term);
  w.statement(w.scheme, w.has_top, uri_node(iri));
}

void SkosWriter::finish() {
  if (impl_->jsonld) {
    impl_->jsonld->write(*impl_->out);
  } else {
    serd_writer_finish(impl_->writer);
  }
}

}  // namespace ontologie::exchange
