#include "ontologie/exchange/skos_reader.h"

#include <serd/serd.h>

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "ontologie/exchange/block_input.h"
#include "ontologie/exchange/flat_index.h"
#include "ontologie/exchange/heap.h"
#include "ontologie/exchange/input_limits.h"
#include "ontologie/exchange/iri.h"
#include "ontologie/exchange/skos_vocabulary.h"
#include "ontologie/exchange/text_arena.h"
#include "ontologie/exchange/text_quote.h"
#include "ontologie/exchange/turtle_guard.h"

namespace ontologie::exchange {
namespace {

enum class Predicate { OTHER, TYPE, LABEL, BROADER, NARROWER, TOP_CONCEPT_OF, IN_SCHEME, HAS_TOP };

Predicate predicate_of(std::string_view iri) {
  static const std::pair<const char*, Predicate> known[] = {
      {vocabulary::kRdfType, Predicate::TYPE},
      {vocabulary::kPrefLabel, Predicate::LABEL},
      {vocabulary::kBroader, Predicate::BROADER},
      {vocabulary::kNarrower, Predicate::NARROWER},
      {vocabulary::kTopConceptOf, Predicate::TOP_CONCEPT_OF},
      {vocabulary::kInScheme, Predicate::IN_SCHEME},
      {vocabulary::kHasTopConcept, Predicate::HAS_TOP},
  };
  for (const auto& [name, predicate] : known)
    if (iri == name) return predicate;
  return Predicate::OTHER;
}

// The texts of a concept live in the read's arena.
struct Concept {
  std::string_view iri;
  std::string_view label;
  unsigned line = 0;  // where its label was read, else where it was first met
  bool labelled = false;
};

// Positions of concepts: a file of more than 2^32 concepts would not fit in
// memory before it reached the limit.
struct Link {
  std::uint32_t general, specific;
  unsigned line;
};

// Everything collected while serd reads, and where it has read to.
struct ReadState {
  explicit ReadState(std::FILE* file) : input(file, limits::kLineBytes) {}
  BlockInput input;
  TurtleGuard guard;
  bool ended = false;  // serd has been told that the input is at its end
  unsigned line = 1;   // in byte mode, the line of the byte read last
  SerdEnv* env = nullptr;
  bool has_base = false;
  TextArena texts;  // every concept's IRI and label
  std::deque<Concept> concepts;
  struct ConceptIri {
    const std::deque<Concept>* concepts;
    std::string_view operator()(std::size_t i) const { return (*concepts)[i].iri; }
  };
  FlatTextIndex<ConceptIri> index{ConceptIri{&concepts}};
  // Predicates by their text in the file: a file names few, so a short list
  // looked through is quicker than hashing each statement's predicate.
  std::vector<std::pair<std::string, Predicate>> predicates;
  std::size_t last = SIZE_MAX;  // the concept met last
  std::string expanded;         // the IRI of the node expanded last
  std::vector<Link> links;      // each pair of concepts once
  FlatKeySet link_keys;         // the pairs in links
  std::optional<InputError> error;
  std::vector<Warning> warnings;

  std::size_t concept_at(std::string_view iri) {
    if (last != SIZE_MAX && concepts[last].iri == iri) return last;
    last = index.find_or_add(iri, concepts.size());
    if (last == concepts.size()) concepts.push_back({texts.keep(iri), {}, line, false});
    return last;
  }
};

// Every byte passes the guard before serd sees it, so that serd never
// recurses or holds a token beyond the limits.
size_t read_guarded(ReadState& state, void* buf, size_t count) {
  size_t n = state.input.read(static_cast<char*>(buf), count,
                              [&state](unsigned char c) { return state.guard.see(c); });
  if (n == 0 && count > 0) state.ended = true;
  return n;
}

// One byte at a time, so that the line count is the reader's position.
size_t read_byte(void* buf, size_t, size_t, void* stream) {
  ReadState& state = *static_cast<ReadState*>(stream);
  size_t n = read_guarded(state, buf, 1);
  state.line = state.input.last_line();
  return n;
}

size_t read_page(void* buf, size_t size, size_t count, void* stream) {
  return read_guarded(*static_cast<ReadState*>(stream), buf, size * count);
}

int read_error(void* stream) { return static_cast<ReadState*>(stream)->input.failed(); }

std::string_view node_view(const SerdNode* node) {
  return std::string_view(reinterpret_cast<const char*>(node->buf), node->n_bytes);
}

std::string node_text(const SerdNode* node) { return std::string(node_view(node)); }

std::string_view chunk_view(const SerdChunk& chunk) {
  return std::string_view(reinterpret_cast<const char*>(chunk.buf), chunk.len);
}

// The absolute IRI of a node, or a name for a blank node: the node's own
// text where it is one, else state.expanded, valid until the next call.
// A prefixed name is joined here rather than by serd, which formats and
// allocates a node for each.
std::string_view node_iri(ReadState& state, const SerdNode* node) {
  std::string& iri = state.expanded;
  if (node->type == SERD_BLANK) return iri.assign("_:").append(node_view(node));
  if (node->type == SERD_URI && (!state.has_base || has_scheme(node_view(node))))
    return node_view(node);
  if (node->type == SERD_CURIE) {
    SerdChunk prefix, suffix;
    if (serd_env_expand(state.env, node, &prefix, &suffix) != SERD_SUCCESS) {
      if (!state.error)
        state.error.emplace(state.line, "undefined prefix in " + quoted(node_view(node)));
      return node_view(node);
    }
    return iri.assign(chunk_view(prefix)).append(chunk_view(suffix));
  }
  SerdNode expanded = serd_env_expand_node(state.env, node);
  if (expanded.buf == nullptr) return node_view(node);
  iri.assign(node_view(&expanded));
  serd_node_free(&expanded);
  return iri;
}

// Beyond this many, predicates are not remembered (a file of countless
// predicates would make the list slow).
constexpr std::size_t kPredicatesRemembered = 32;

Predicate predicate_node(ReadState& state, const SerdNode* node) {
  const std::string_view text = node_view(node);
  for (const auto& [known, p] : state.predicates)
    if (known == text) return p;
  Predicate p = predicate_of(node_iri(state, node));
  if (state.predicates.size() < kPredicatesRemembered) state.predicates.emplace_back(text, p);
  return p;
}

SerdStatus on_base(void* handle, const SerdNode* uri) {
  ReadState& state = *static_cast<ReadState*>(handle);
  state.has_base = true;
  state.predicates.clear();
  return serd_env_set_base_uri(state.env, uri);
}

SerdStatus on_prefix(void* handle, const SerdNode* name, const SerdNode* uri) {
  ReadState& state = *static_cast<ReadState*>(handle);
  state.predicates.clear();
  return serd_env_set_prefix(state.env, name, uri);
}

// A concept's first label is its term; a second one (another language, say)
// is named in a warning, so that the choice is not silent. The same text
// again is no second label.
void label(ReadState& state, const SerdNode* subject, const SerdNode* object,
           const SerdNode* language) {
  Concept& c = state.concepts[state.concept_at(node_iri(state, subject))];
  if (!c.labelled) {
    c.label = state.texts.keep(node_view(object));
    c.labelled = true;
    c.line = state.line;
    return;
  }
  if (node_view(object) == c.label) return;
  std::string tag = language ? "@" + node_text(language) : "";
  state.warnings.push_back({state.line, "a second skos:prefLabel " + quoted(node_view(object)) +
                                            tag + " is ignored; the term is " + quoted(c.label)});
}

SerdStatus on_statement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject,
                        const SerdNode* predicate, const SerdNode* object, const SerdNode*,
                        const SerdNode* language) {
  ReadState& state = *static_cast<ReadState*>(handle);
  const Predicate p = predicate_node(state, predicate);
  switch (p) {
    case Predicate::LABEL:
      if (object->type == SERD_LITERAL) label(state, subject, object, language);
      break;
    case Predicate::BROADER:
    case Predicate::NARROWER: {
      auto s = std::uint32_t(state.concept_at(node_iri(state, subject)));
      auto o = std::uint32_t(state.concept_at(node_iri(state, object)));
      Link link = p == Predicate::BROADER ? Link{o, s, state.line} : Link{s, o, state.line};
      // A statement repeated is one relation: the file may repeat it endlessly.
      if (state.link_keys.insert(std::uint64_t(link.general) << 32 | link.specific))
        state.links.push_back(link);
      break;
    }
    case Predicate::TYPE:
      if (node_iri(state, object) == vocabulary::kConcept)
        state.concept_at(node_iri(state, subject));
      break;
    case Predicate::TOP_CONCEPT_OF:
    case Predicate::IN_SCHEME:
      state.concept_at(node_iri(state, subject));
      break;
    case Predicate::HAS_TOP:
      state.concept_at(node_iri(state, object));
      break;
    case Predicate::OTHER:
      break;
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
  // serd names the end of the input as a character that it cannot be
  // (the escape %FFFFFFFF, or the byte 0xFF); the file's own bytes in its
  // messages are shown escaped, as every message shows them.
  if (state.ended && state.guard.inside_iri()) message = "the file ends inside an IRI";
  message = escaped(message);
  // Where a file ends early, serd names the line after its last line
  // break; the fault is on the last line that holds anything.
  unsigned line = static_cast<unsigned>(error->line);
  if (line > state.input.content_line()) line = state.input.content_line();
  state.error.emplace(line, message);
  return SERD_SUCCESS;
}

// Concepts turned into terms between two returns of freed memory.
constexpr std::size_t kConceptsPerRelease = 1 << 16;

// Each part of the read is released as soon as the document no longer
// needs it, so that the read and the document are not both held at their
// largest.
Document to_document(ReadState& state) {
  state.index = decltype(state.index){ReadState::ConceptIri{&state.concepts}};
  state.link_keys = FlatKeySet{};
  DocumentBuilder doc;
  doc.reserve_terms(state.concepts.size());
  std::vector<std::uint32_t> term_of;  // concept -> term position
  term_of.reserve(state.concepts.size());
  // Taken from the front, so that the concepts' memory goes as the terms come.
  for (; !state.concepts.empty(); state.concepts.pop_front()) {
    if (term_of.size() % kConceptsPerRelease == kConceptsPerRelease - 1) release_freed_memory();
    const Concept& c = state.concepts.front();
    term_of.push_back(std::uint32_t(c.labelled
                                        ? doc.term(c.label, c.line)
                                        : doc.term(last_segment(std::string(c.iri)), c.line)));
  }
  std::deque<Concept>().swap(state.concepts);
  state.texts.clear();
  release_freed_memory();
  doc.done_with_terms();
  doc.reserve_relations(state.links.size());
  for (const Link& link : state.links)
    doc.relation(term_of[link.general], term_of[link.specific], link.line);
  std::vector<Link>().swap(state.links);
  Document result = doc.take();
  result.warnings = std::move(state.warnings);
  return result;
}

}  // namespace

Document read_skos(RdfSyntax syntax, std::FILE* in, bool lines) {
  ReadState state(in);
  state.env = serd_env_new(nullptr);
  SerdReader* reader = serd_reader_new(syntax == RdfSyntax::TURTLE ? SERD_TURTLE : SERD_NTRIPLES,
                                       &state, nullptr, on_base, on_prefix, on_statement, nullptr);
  serd_reader_set_strict(reader, true);
  serd_reader_set_error_sink(reader, on_error, &state);
  SerdStatus status =
      serd_reader_read_source(reader, lines ? read_byte : read_page, read_error, &state,
                              reinterpret_cast<const uint8_t*>("input"), lines ? 1 : 4096);
  serd_reader_free(reader);
  serd_env_free(state.env);
  // The input's own fault first: serd's message then is only about the
  // input ending early.
  if (state.input.fault()) throw *state.input.fault();
  if (state.error) throw *state.error;
  if (status != SERD_SUCCESS && status != SERD_FAILURE)
    throw InputError(state.line, std::string("cannot be read: ") +
                                     reinterpret_cast<const char*>(serd_strerror(status)));
  if (!lines) {
    for (Concept& c : state.concepts) c.line = 0;
    for (Warning& w : state.warnings) w.line = 0;
  }
  return to_document(state);
}

}  // namespace ontologie::exchange
