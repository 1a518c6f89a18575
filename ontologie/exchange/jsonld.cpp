/*
 * Gathers RDF statements in memory and prints them as one JSON-LD document. Both link and literal
 * find or create the subject's node and append to the list under the predicate; nothing reaches a
 * stream until write.
 */
#include "ontologie/exchange/jsonld.h"

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "ontologie/exchange/json_text.h"
#include "ontologie/exchange/skos_vocabulary.h"

namespace ontologie::exchange {

namespace {

using nlohmann::ordered_json;

const std::string kSkos = vocabulary::kSkos;

// "skos:broader" for a SKOS IRI, which the context expands again; any
// other IRI as it is.
std::string compacted(const std::string& iri) {
  if (iri.compare(0, kSkos.size(), kSkos) == 0) return "skos:" + iri.substr(kSkos.size());
  return iri;
}

}  // namespace

struct JsonLdGraph::Nodes {
  std::vector<ordered_json> nodes;
  std::map<std::string, std::size_t> position;  // of each subject's node

  ordered_json& node(const std::string& subject) {
    // A new subject gets the index its node is about to take. The returned reference holds only
    // until another node is added.
    auto [at, added] = position.emplace(subject, nodes.size());
    if (added) nodes.push_back({{"@id", subject}});
    return nodes[at->second];
  }
};

JsonLdGraph::JsonLdGraph() : nodes_(std::make_unique<Nodes>()) {}
// Defined here because unique_ptr needs the complete Nodes to delete it.
JsonLdGraph::~JsonLdGraph() = default;

void JsonLdGraph::link(const std::string& subject, const std::string& predicate,
                       const std::string& object) {
  ordered_json& node = nodes_->node(subject);
  if (predicate == vocabulary::kRdfType) {
    node["@type"].push_back(compacted(object));
  } else {
    // A missing member starts as null, which push_back turns into an array, so even a single value
    // is written as a list.
    node[compacted(predicate)].push_back({{"@id", object}});
  }
}

void JsonLdGraph::literal(const std::string& subject, const std::string& predicate,
                          const std::string& text) {
  nodes_->node(subject)[compacted(predicate)].push_back(text);
}

void JsonLdGraph::write(std::ostream& out) const {
  ordered_json document = {{"@context", {{"skos", kSkos}}}, {"@graph", nodes_->nodes}};
  out << json_text(document) << '\n';
}

}  // namespace ontologie::exchange
