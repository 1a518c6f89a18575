#include "ontologie/exchange/skos_reader.h"

#include <serd/serd.h>

#include <cstdarg>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/skos_vocabulary.h"

namespace ontologie::exchange {
namespace {

struct Concept {
  std::optional<std::string> label;
  unsigned line = 0;  // where its label was read, else where it was first met
};

struct Link {
  std::string general_iri, specific_iri;
  unsigned line;
};

// Everything collected while serd reads, and where it has read to.
struct ReadState {
  std::FILE* in = nullptr;
  unsigned line = 1;  // line of the byte read last
  SerdEnv* env = nullptr;
  std::unordered_map<std::string, Concept> concepts;
  std::vector<std::string> order;  // IRIs, first met first
  std::vector<Link> links;
  std::optional<InputError> error;

  Concept& concept_at(const std::string& iri) {
    auto [it, added] = concepts.try_emplace(iri);
    if (added) {
      it->second.line = line;
      order.push_back(iri);
    }
    return it->second;
  }
};

// One byte at a time, so that the line count is the reader's position.
size_t read_byte(void* buf, size_t, size_t, void* stream) {
  ReadState& state = *static_cast<ReadState*>(stream);
  int c = std::fgetc(state.in);
  if (c == EOF) return 0;
  if (c == '\n') ++state.line;
  *static_cast<char*>(buf) = static_cast<char>(c);
  return 1;
}

int read_error(void* stream) { return std::ferror(static_cast<ReadState*>(stream)->in); }

std::string node_text(const SerdNode* node) {
  return std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes);
}

// The absolute IRI of a node, or a name for a blank node.
std::string node_iri(ReadState& state, const SerdNode* node) {
  if (node->type == SERD_BLANK) return "_:" + node_text(node);
  SerdNode expanded = serd_env_expand_node(state.env, node);
  if (expanded.buf == nullptr) {
    if (node->type == SERD_CURIE && !state.error)
      state.error.emplace(state.line, "undefined prefix in " + node_text(node));
    return node_text(node);
  }
  std::string iri = node_text(&expanded);
  serd_node_free(&expanded);
  return iri;
}

bool is(const std::string& iri, const char* name) { return iri == name; }

SerdStatus on_base(void* handle, const SerdNode* uri) {
  return serd_env_set_base_uri(static_cast<ReadState*>(handle)->env, uri);
}

SerdStatus on_prefix(void* handle, const SerdNode* name, const SerdNode* uri) {
  return serd_env_set_prefix(static_cast<ReadState*>(handle)->env, name, uri);
}

SerdStatus on_statement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject,
                        const SerdNode* predicate, const SerdNode* object, const SerdNode*,
                        const SerdNode*) {
  ReadState& state = *static_cast<ReadState*>(handle);
  const std::string p = node_iri(state, predicate);
  if (is(p, vocabulary::kPrefLabel)) {
    if (object->type != SERD_LITERAL) return SERD_SUCCESS;
    Concept& c = state.concept_at(node_iri(state, subject));
    if (!c.label) {
      c.label = node_text(object);
      c.line = state.line;
    }
  } else if (is(p, vocabulary::kBroader) || is(p, vocabulary::kNarrower)) {
    std::string s = node_iri(state, subject), o = node_iri(state, object);
    state.concept_at(s);
    state.concept_at(o);
    if (is(p, vocabulary::kBroader))
      state.links.push_back({o, s, state.line});
    else
      state.links.push_back({s, o, state.line});
  } else if (is(p, vocabulary::kRdfType)) {
    if (node_iri(state, object) == vocabulary::kConcept) state.concept_at(node_iri(state, subject));
  } else if (is(p, vocabulary::kTopConceptOf) || is(p, vocabulary::kInScheme)) {
    state.concept_at(node_iri(state, subject));
  } else if (is(p, vocabulary::kHasTopConcept)) {
    state.concept_at(node_iri(state, object));
  }
  return state.error ? SERD_ERR_BAD_CURIE : SERD_SUCCESS;
}

SerdStatus on_error(void* handle, const SerdError* error) {
  ReadState& state = *static_cast<ReadState*>(handle);
  if (state.error) return SERD_SUCCESS;
  char text[512];
  va_list args;
  va_copy(args, *error->args);
  std::vsnprintf(text, sizeof text, error->fmt, args);
  va_end(args);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  state.error.emplace(error->line, message);
  return SERD_SUCCESS;
}

Document to_document(const ReadState& state) {
  Document doc;
  std::unordered_map<std::string, std::string> text_of;  // IRI -> term
  std::set<std::string> seen;
  for (const std::string& iri : state.order) {
    const Concept& c = state.concepts.at(iri);
    std::string text = c.label ? *c.label : last_segment(iri);
    if (seen.insert(text).second) doc.terms.push_back({text, c.line});
    text_of.emplace(iri, std::move(text));
  }
  std::set<std::pair<std::string, std::string>> pairs;
  for (const Link& link : state.links) {
    const std::string& g = text_of.at(link.general_iri);
    const std::string& s = text_of.at(link.specific_iri);
    if (pairs.emplace(g, s).second) doc.relations.push_back({g, s, link.line});
  }
  return doc;
}

}  // namespace

Document read_skos(RdfSyntax syntax, std::FILE* in) {
  ReadState state;
  state.in = in;
  state.env = serd_env_new(nullptr);
  SerdReader* reader = serd_reader_new(syntax == RdfSyntax::TURTLE ? SERD_TURTLE : SERD_NTRIPLES,
                                       &state, nullptr, on_base, on_prefix, on_statement, nullptr);
  serd_reader_set_strict(reader, true);
  serd_reader_set_error_sink(reader, on_error, &state);
  SerdStatus status = serd_reader_read_source(reader, read_byte, read_error, &state,
                                              reinterpret_cast<const uint8_t*>("input"), 1);
  serd_reader_free(reader);
  serd_env_free(state.env);
  if (state.error) throw *state.error;
  if (status != SERD_SUCCESS && status != SERD_FAILURE)
    throw InputError(state.line, std::string("cannot be read: ") +
                                     reinterpret_cast<const char*>(serd_strerror(status)));
  return to_document(state);
}

}  // namespace ontologie::exchange
