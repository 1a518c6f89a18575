// RDF statements as a JSON-LD document, for the syntax that serd does not
// write: the statements of each subject gathered into one node, in the
// order their subjects first came, under a context that names the SKOS
// namespace "skos".
#ifndef ONTOLOGIE_EXCHANGE_JSONLD_H_
#define ONTOLOGIE_EXCHANGE_JSONLD_H_

#include <memory>
#include <ostream>
#include <string>

namespace ontologie::exchange {

class JsonLdGraph {
 public:
  JsonLdGraph();
  ~JsonLdGraph();
  JsonLdGraph(const JsonLdGraph&) = delete;
  JsonLdGraph& operator=(const JsonLdGraph&) = delete;

  // subject predicate object, the three IRIs.
  void link(const std::string& subject, const std::string& predicate, const std::string& object);
  // subject predicate "text", a plain string literal; bytes that are not
  // UTF-8 become U+FFFD, since a JSON string holds characters.
  void literal(const std::string& subject, const std::string& predicate, const std::string& text);
  // The document, compact, on one line.
  void write(std::ostream& out) const;

 private:
  struct Nodes;
  std::unique_ptr<Nodes> nodes_;
};

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_JSONLD_H_
